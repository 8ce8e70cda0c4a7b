/*
 * Turns typed dates into QDate values and back, and words the reason when a text is refused.
 * parsedate and problem both go through split, which recognises the form and widens a short year,
 * so they judge a text by the same rules. Whether the day exists is left to QDate.
 */
#include "daterules.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

namespace bw::daterules {

QString formatdate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

namespace {
int expandYear(int year, int digits, const QDate &today)
{
    if (digits > 2)
        return year;
    // With today in 2024 latest is 2043: 43 becomes 2043, while 44 first becomes 2044, is past the
    // limit and drops to 1944.
    const int latest = today.year() + 19;
    int full = latest - latest % 100 + year;
    if (full > latest)
        full -= 100;
    return full;
}

struct Parts {
    int month = 0;
    int day = 0;
    int year = 0;
};

// The month, day and year of typed text; false when the text has not that form.
bool split(const QString &trimmed, Parts *parts, const QDate &today)
{
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{1,2})\\s*[/.-]\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{2}|\\d{4})$"));
    // Without separators month and day need both digits, as in 030215. The groups are numbered as
    // in the pattern above, so the code below reads either match.
    static const QRegularExpression digitsOnly(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    QRegularExpressionMatch m = separated.match(trimmed);
    if (!m.hasMatch())
        m = digitsOnly.match(trimmed);
    if (!m.hasMatch())
        return false;
    const QString year = m.captured(3);
    parts->month = m.captured(1).toInt();
    parts->day = m.captured(2).toInt();
    // The count of typed digits is passed on because the number alone cannot tell 15 from 0015,
    // which stays year 15.
    parts->year = expandYear(year.toInt(), int(year.size()), today);
    return true;
}
} // namespace

bool parsedate(const QString &text, QDate *date, const QDate &today)
{
    *date = QDate();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    Parts parts;
    if (!split(trimmed, &parts, today))
        return false;
    const QDate parsed(parts.year, parts.month, parts.day);
    if (!parsed.isValid())
        return false;
    *date = parsed;
    return true;
}

QString problem(const QString &text, const QDate &today)
{
    // The checks run from form to month to year to day, since each message relies on the earlier
    // parts being right.
    const QString trimmed = text.trimmed();
    QDate date;
    if (parsedate(trimmed, &date, today))
        return QString();
    const QString what = QCoreApplication::translate("bw::daterules", "\"%1\" is not a valid date: ").arg(trimmed);
    Parts parts;
    if (!split(trimmed, &parts, today))
        return what + QCoreApplication::translate("bw::daterules", "type the month, day and year, for example %1.")
                          .arg(formatdate(today.isValid() ? today : QDate(2015, 3, 2)));
    if (parts.month < 1 || parts.month > 12)
        return what + QCoreApplication::translate("bw::daterules", "the month must be from 1 to 12.");
    // The first of the month exists whenever month and year are good, whatever day was typed.
    const QDate first(parts.year, parts.month, 1);
    if (parts.year < 1 || !first.isValid())
        return what + QCoreApplication::translate("bw::daterules", "the year must be from 1 to 9999.");
    // Only the day can be wrong here: 02/30/2023 is told 1 to 28 in February 2023.
    return what + QCoreApplication::translate("bw::daterules", "the day must be from 1 to %1 in %2.")
                      .arg(first.daysInMonth())
                      .arg(QLocale::c().toString(first, QStringLiteral("MMMM yyyy")));
}

} // namespace bw::daterules
