#include "sessionclock.h"

#include <QRegularExpression>

namespace bw::sessionclock {

int hour24(int hour12, const QString &ampm)
{
    const QString code = ampm.trimmed().toUpper();
    if (code == QLatin1String("PM") && hour12 < 12)
        return hour12 + 12;
    if (code == QLatin1String("AM") && hour12 == 12)
        return 0;
    return hour12;
}

QTime timeofday(const QString &time, const QString &ampm)
{
    static const QRegularExpression clock(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})\\s*$"));
    const QRegularExpressionMatch m = clock.match(time);
    if (!m.hasMatch())
        return {};
    return QTime(hour24(m.captured(1).toInt(), ampm), m.captured(2).toInt(), 0);
}

QDateTime start(const QDate &date, const QString &time, const QString &ampm)
{
    if (!date.isValid())
        return {};
    const QTime at = timeofday(time, ampm);
    if (!at.isValid())
        return {};
    return QDateTime(date, at);
}

QString listtime(const QString &time, const QString &ampm)
{
    return time.trimmed() + ampm.trimmed();
}

QString caption(const QString &time, const QString &ampm, const QString &client)
{
    return time + QLatin1Char(' ') + ampm + QLatin1Char(' ') + client.trimmed();
}

} // namespace bw::sessionclock
