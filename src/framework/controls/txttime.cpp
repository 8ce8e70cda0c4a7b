/*
 * A "99:99" time box whose m_stripColon decides both the mask's storage form and the value that
 * check returns, so the two must change together.
 */
#include "txttime.h"

#include <QCoreApplication>

#include "data/core/prompt.h"

namespace bw {

namespace {
InputMask timeMask(bool stripColon)
{
    return InputMask(QStringLiteral("99:99"),
                     stripColon ? InputMask::Storage::TypedOnly : InputMask::Storage::WithLiterals);
}
} // namespace

txttime::txttime(QWidget *parent) : CheckedEdit(parent)
{
    setinputmask(timeMask(m_stripColon));
}

void txttime::setLstripcolon(bool strip)
{
    if (strip == m_stripColon)
        return;
    // The value keeps its time, written the other way.
    const QString shown = inputmask().displayText(value());
    // The text above has to be made while the old mask is installed, because value() is still in
    // that mask's form.
    m_stripColon = strip;
    setinputmask(timeMask(strip));
    setValue(inputmask().storedValue(shown));
}

TimeCheck txttime::check(const QString &shown) const
{
    return timerules::checktime(shown, m_twentyFourHour, m_stripColon);
}

void txttime::refuse()
{
    prompt::notice(QCoreApplication::translate("bw::txttime", "Invalid Time Entered"));
}

} // namespace bw
