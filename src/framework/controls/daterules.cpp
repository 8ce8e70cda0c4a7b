#include "daterules.h"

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
    const int latest = today.year() + 19;
    int full = latest - latest % 100 + year;
    if (full > latest)
        full -= 100;
    return full;
}
} // namespace

bool parsedate(const QString &text, QDate *date, const QDate &today)
{
    *date = QDate();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;

    QString month, day, year;
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{1,2})\\s*[/.-]\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{2}|\\d{4})$"));
    static const QRegularExpression digitsOnly(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    QRegularExpressionMatch m = separated.match(trimmed);
    if (!m.hasMatch())
        m = digitsOnly.match(trimmed);
    if (!m.hasMatch())
        return false;
    month = m.captured(1);
    day = m.captured(2);
    year = m.captured(3);

    const QDate parsed(expandYear(year.toInt(), int(year.size()), today), month.toInt(), day.toInt());
    if (!parsed.isValid())
        return false;
    *date = parsed;
    return true;
}

} // namespace bw::daterules
