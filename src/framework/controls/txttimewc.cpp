/*
 * Supplies what CheckedEdit needs for a time field: a mask stored with its colon, the rule from
 * timerules and the refusal notice.
 */
#include "txttimewc.h"

#include <QCoreApplication>

#include "data/core/prompt.h"

namespace bw {

txttimewc::txttimewc(QWidget *parent) : CheckedEdit(parent)
{
    setinputmask(InputMask(QStringLiteral("99:99"), InputMask::Storage::WithLiterals));
}

TimeCheck txttimewc::check(const QString &shown) const
{
    return timerules::checktimewc(shown);
}

void txttimewc::refuse()
{
    prompt::notice(QCoreApplication::translate("bw::txttimewc", "Invalid Time Entered"));
}

} // namespace bw
