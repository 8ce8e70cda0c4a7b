/*
 * Turns a session's 12-hour text and AM/PM code into Qt times, and joins them into display text.
 * start relies on timeofday and that on hour24; text that cannot be read travels up as an invalid
 * value.
 */
#include "sessionclock.h"

namespace bw::sessionclock {

int hour24(int hour12, const QString &ampm)
{
    const QStringView code = QStringView(ampm).trimmed();
    if (code.compare(u"PM", Qt::CaseInsensitive) == 0 && hour12 < 12)
        return hour12 + 12;
    if (code.compare(u"AM", Qt::CaseInsensitive) == 0 && hour12 == 12)
        return 0;
    // 12 PM stays 12, and an hour without a known code is taken as it stands: 19:30 with an empty
    // code is 19:30.
    return hour12;
}

QTime timeofday(const QString &time, const QString &ampm)
{
    // "h:mm" or "hh:mm" between blanks, read by hand: the calendar reads
    // the time of every session.
    const auto blank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype from = 0, to = time.size();
    while (from < to && blank(time.at(from)))
        ++from;
    while (to > from && blank(time.at(to - 1)))
        --to;
    const QStringView clock = QStringView(time).mid(from, to - from);
    const qsizetype colon = clock.indexOf(u':');
    // Exactly two characters must follow the colon: 7:30 has it at 1 with size 4, 07:30 at 2 with
    // size 5, while 7:5 is refused.
    if ((colon != 1 && colon != 2) || clock.size() != colon + 3)
        return {};
    for (qsizetype i = 0; i < clock.size(); ++i)
        if (i != colon && !digit(clock.at(i)))
            return {};
    const int hour = clock.left(colon).toInt();
    const int minute = clock.mid(colon + 1).toInt();
    // QTime does the range check: 7:75 passes the digit test but gives an invalid time.
    return QTime(hour24(hour, ampm), minute, 0);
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
