/*
 * A "99/99" text box whose value keeps the slash; check hands the shown text to
 * timerules::checkmonthday, and refuse opens the message box of displayerrmsg.
 */
#include "txtmonday.h"

#include <QCoreApplication>

#include "data/core/prompt.h"

namespace bw {

txtmonday::txtmonday(QWidget *parent) : CheckedEdit(parent)
{
    setinputmask(InputMask(QStringLiteral("99/99"), InputMask::Storage::WithLiterals));
}

void txtmonday::displayerrmsg()
{
    prompt::messagebox(QCoreApplication::translate("bw::txtmonday", "Please enter a valid Month/Day combination."),
                       QCoreApplication::translate("bw::txtmonday", "Invalid Entry"), Icon::Exclamation, Buttons::Ok);
}

TimeCheck txtmonday::check(const QString &shown) const
{
    return timerules::checkmonthday(shown);
}

} // namespace bw
