/*
 * Checks and normalises typed times and month/day pairs without any widget or shared state. The
 * three TimeCheck functions cut the text into two-character halves, read them with readNumber and
 * write them back through twoDigits; their result starts out refused and is marked valid once the
 * ranges hold. parseclock is stricter and refuses characters that are not digits.
 */
#include "timerules.h"

namespace bw::timerules {

namespace {

// A number read from text in which any character that is not a digit counts as 0.
int readNumber(const QString &text)
{
    int n = 0;
    for (QChar ch : text)
        n = n * 10 + ((ch >= u'0' && ch <= u'9') ? ch.digitValue() : 0);
    return n;
}

// Completes what the user typed to four characters: hhmm.
QString completed(const QString &typed)
{
    // Thus 830 becomes 0830, 14 becomes 1400 and 8 becomes 0800. Empty text becomes 000, whose
    // first and last two characters both still read as 00.
    switch (typed.size()) {
    case 4:
        return typed;
    case 3:
        return u'0' + typed;
    case 2:
        return typed + QStringLiteral("00");
    default:
        return u'0' + typed + QStringLiteral("00");
    }
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

TimeCheck checktime(const QString &text, bool twentyFourHour, bool stripColon)
{
    QString typed = text;
    // Dropping the mask's blanks lets the length tell which short form was typed: "8 :  " is left
    // as 8.
    typed.remove(u':').remove(u' ');
    const QString full = completed(typed);
    const int hours = readNumber(full.left(2));
    const int minutes = readNumber(full.right(2));
    const int highest = twentyFourHour ? 23 : 12;

    TimeCheck result;
    if (minutes < 0 || minutes > 59 || hours < 0 || hours > highest)
        return result;
    result.valid = true;
    // On the 12-hour clock a blank box and 00:00 both end here, accepted with an empty value; on
    // the 24-hour clock 00:00 is midnight and is kept.
    if (!twentyFourHour && hours == 0 && minutes == 0)
        return result;
    result.value = twoDigits(hours) + (stripColon ? QString() : QStringLiteral(":")) + twoDigits(minutes);
    return result;
}

TimeCheck checktimewc(const QString &text)
{
    QString typed = text;
    // Blanks stay in, so each half keeps its place: "8 :3 " is read as 08:03, where checktime
    // would see 83 and refuse it. A blank box gives 00:00.
    typed.remove(u':');
    const QString full = completed(typed);
    const QString hourHalf = full.left(2).trimmed().rightJustified(2, u'0');
    const QString minuteHalf = full.right(2).trimmed().rightJustified(2, u'0');
    const int hours = readNumber(hourHalf);
    const int minutes = readNumber(minuteHalf);

    TimeCheck result;
    if (minutes < 0 || minutes > 59 || hours < 0 || hours > 23)
        return result;
    result.valid = true;
    result.value = twoDigits(hours) + u':' + twoDigits(minutes);
    return result;
}

TimeCheck checkmonthday(const QString &text)
{
    const QString monthText = text.left(2).trimmed();
    // With fewer than four characters the last two could overlap the month, so the day counts as
    // missing.
    const QString dayText = text.size() >= 4 ? text.right(2).trimmed() : QString();
    TimeCheck result;
    if (monthText.isEmpty() && dayText.isEmpty()) {
        result.valid = true;
        return result;
    }
    // A half left blank reads as 0 and is refused below; only both blank is accepted.
    const int month = readNumber(monthText);
    const int day = readNumber(dayText);
    // Month or day 0 is no day of any year either, though nobody types it on purpose.
    if (month < 1 || month > 12 || day < 1)
        return result;
    int lastDay = 30;
    if (month == 2)
        lastDay = 29;
    else if (month == 1 || month == 3 || month == 5 || month == 7 || month == 8 || month == 10
             || month == 12)
        lastDay = 31;
    if (day > lastDay)
        return result;
    result.valid = true;
    result.value = twoDigits(month) + u'/' + twoDigits(day);
    return result;
}

bool parseclock(const QString &text, QTime *time)
{
    *time = QTime();
    const QString trimmed = text.trimmed();
    QStringList parts;
    if (trimmed.contains(u':')) {
        parts = trimmed.split(u':');
        for (QString &part : parts)
            part = part.trimmed();
        // Untyped trailing parts are dropped, so "12:  :  " is noon and a mask with nothing typed
        // counts as blank.
        while (!parts.isEmpty() && parts.constLast().isEmpty())
            parts.removeLast();
    } else if (!trimmed.isEmpty()) {
        QString digits = trimmed;
        // An odd count means a one-digit hour: 83015 becomes 083015, then 08, 30 and 15.
        if (digits.size() % 2 == 1)
            digits.prepend(u'0');
        for (qsizetype i = 0; i < digits.size(); i += 2)
            parts.append(digits.mid(i, 2));
    }
    if (parts.isEmpty())
        return true;
    if (parts.size() > 3)
        return false;
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.size() > 2)
            return false;
        // Checked before toInt, which would also take a sign such as +5.
        for (QChar ch : part) {
            if (ch < u'0' || ch > u'9')
                return false;
        }
        // An empty part in front counts as 0, so ":30" is half past midnight.
        values[i] = part.isEmpty() ? 0 : part.toInt();
    }
    const QTime parsed(values[0], values[1], values[2]);
    if (!parsed.isValid())
        return false;
    *time = parsed;
    return true;
}

QStringList halfhourtimes()
{
    QStringList times;
    times.reserve(48);
    for (const char *half : {"AM", "PM"}) {
        for (int hour = 0; hour < 12; ++hour) {
            // Hour 0 of each half is written 12 and comes first, which keeps the list in the order
            // of the day.
            const QString h = twoDigits(hour == 0 ? 12 : hour);
            times.append(h + QStringLiteral(":00 ") + QLatin1String(half));
            times.append(h + QStringLiteral(":30 ") + QLatin1String(half));
        }
    }
    return times;
}

} // namespace bw::timerules
