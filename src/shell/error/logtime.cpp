/*
 * Fixes the date texts to the C locale, so the user's language settings leave the logs' format
 * unchanged.
 */
#include "logtime.h"

#include <QLocale>

namespace bw::logtime {

QString dateText(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("MM/dd/yyyy"));
}

QString dateTimeText(const QDateTime &when)
{
    return QLocale::c().toString(when, QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
}

} // namespace bw::logtime
