/*
 * Supplies the mask, check and refusal message that make the checked box hold a clock time. The
 * value is kept as text in one fixed format, so time() can parse back what setTime() or check()
 * wrote.
 */
#include "clockedit.h"

#include <QCoreApplication>

#include "data/core/prompt.h"

namespace bw {

namespace {
const QString clockFormat = QStringLiteral("HH:mm:ss");
}

ClockEdit::ClockEdit(QWidget *parent) : CheckedEdit(parent)
{
    setinputmask(InputMask(QStringLiteral("99:99:99"), InputMask::Storage::WithLiterals));
}

QTime ClockEdit::time() const
{
    return value().isEmpty() ? QTime() : QTime::fromString(value(), clockFormat);
}

void ClockEdit::setTime(const QTime &time)
{
    setValue(time.isValid() ? time.toString(clockFormat) : QString());
}

TimeCheck ClockEdit::check(const QString &shown) const
{
    QTime time;
    TimeCheck result;
    result.valid = timerules::parseclock(shown, &time);
    // Text that is accepted without yielding a valid time becomes the empty value.
    if (time.isValid())
        result.value = time.toString(clockFormat);
    return result;
}

void ClockEdit::refuse()
{
    prompt::notice(QCoreApplication::translate("bw::clockedit", "Invalid Time Entered"));
}

} // namespace bw
