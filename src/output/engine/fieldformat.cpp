/*
 * Turns the variant values of a report into display text, chosen by field kind, and into doubles
 * for arithmetic. Numeric input first becomes plain decimal text, and an empty string from that
 * step means "not a number" to the callers above it. Fixed-decimal output is then rounded on the
 * digits of that text rather than in floating point, so amounts that arrive as text or Decimal
 * keep their exact digits unless written with an exponent. The functions keep no state between
 * calls; the one static, a compiled pattern, is constant.
 */
#include "output/engine/fieldformat.h"

#include "data/values/decimal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

#include <cmath>

namespace bw::output::format {

namespace {

// Plain decimal text of any numeric value; decimals are kept as written
// when the value arrives as text (exact amounts of the data layer).
QString plainDecimal(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return {};
        // 15 significant digits undo the binary noise of a stored decimal.
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return value.toString();
    default:
        // An exact amount a screen hands over as it holds it.
        if (value.metaType() == QMetaType::fromType<Decimal>()) {
            const Decimal d = value.value<Decimal>();
            return d.overflowed() ? QString() : d.toString();
        }
        break;
    }
    const QString text = value.toString().trimmed();
    // An optional sign and ASCII digits, with "12." and ".5" both accepted. Grouped text such as
    // "1,234" does not match and so counts as no number.
    static const QRegularExpression decimal(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?$"));
    if (!decimal.match(text).hasMatch())
        return {};
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return QString::number(text.toDouble(), 'g', 15);
    return text;
}

// decimalText cuts its text at the dot, so an exponent has to be written out first: "1.5e-3"
// becomes "0.001500000000". Text without one passes through untouched, which keeps its digits
// exact.
QString expandExponent(const QString &text)
{
    if (!text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return text;
    return QString::number(text.toDouble(), 'f', 12);
}

// Expects bare digits, since the commas are placed by the count of characters left: "1234567"
// gives "1,234,567", while a sign would be counted as a digit.
QString grouped(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

} // namespace

QString date(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QString dateTime(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP"))
                              : QString();
}

// Rounds half away from zero on the digit string; `decimals` must not be negative. With 2
// decimals, "9.995" gives the digits "999" and a round-up; the carry turns them into "000", a 1 is
// put in front, and "1000" splits into "10.00".
QString decimalText(const QVariant &value, int decimals)
{
    QString text = expandExponent(plainDecimal(value));
    if (text.isEmpty())
        return {};
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? text : text.left(dot);
    QString frac = dot < 0 ? QString() : text.mid(dot + 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    const bool roundUp = frac.size() > decimals && frac.at(decimals) >= QLatin1Char('5');
    frac = frac.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    QString digits = whole + frac;
    if (roundUp) {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits.at(i) == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            --i;
        }
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
        else
            digits[i] = QChar(digits.at(i).unicode() + 1);
    }
    whole = digits.left(digits.size() - decimals);
    frac = digits.right(decimals);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    // Tested after rounding, so "-0.004" at two decimals prints "0.00" without a sign, while
    // "-0.005" becomes "-0.01".
    const bool zero = std::none_of(digits.cbegin(), digits.cend(),
                                   [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    QString result = whole;
    if (decimals > 0)
        result += QLatin1Char('.') + frac;
    return (negative && !zero) ? QLatin1Char('-') + result : result;
}

// Returns 0.0 both for a zero and for a value that is no number; only `ok`, which may be null,
// tells them apart.
double toDouble(const QVariant &value, bool *ok)
{
    const QString text = plainDecimal(value);
    bool converted = !text.isEmpty();
    const double d = converted ? text.toDouble(&converted) : 0.0;
    if (ok)
        *ok = converted;
    return converted ? d : 0.0;
}

QString money(const QVariant &value)
{
    QString text = decimalText(value, 2);
    if (text.isEmpty())
        return {};
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // Two decimals were requested, so the dot is present and mid(dot) carries it along with the
    // cents.
    const QString result = grouped(text.left(dot)) + text.mid(dot);
    return negative ? QLatin1Char('-') + result : result;
}

QString number(const QVariant &value, int decimals)
{
    return decimalText(value, decimals);
}

QString value(const QVariant &value, FieldKind kind)
{
    // Comes before the kinds so that a null logical prints as nothing instead of "No".
    if (value.isNull())
        return {};
    switch (kind) {
    case FieldKind::Date:
        if (value.metaType().id() == QMetaType::QDateTime)
            return date(value.toDateTime().date());
        return date(value.toDate());
    case FieldKind::DateTime:
        return dateTime(value.toDateTime());
    case FieldKind::Money: {
        const QString text = money(value);
        // Text that is no number is shown as it came instead of being dropped.
        return text.isEmpty() ? value.toString() : text;
    }
    case FieldKind::Number: {
        const QString text = number(value, 2);
        return text.isEmpty() ? value.toString() : text;
    }
    case FieldKind::Logical:
        return value.toBool() ? QCoreApplication::translate("bw::fieldformat", "Yes") : QCoreApplication::translate("bw::fieldformat", "No");
    case FieldKind::Integer:
    case FieldKind::Text:
        break;
    }
    // Integer and text fields go by the value's own type: dates still get the report's format, and
    // numbers are neither rounded nor grouped.
    if (value.metaType().id() == QMetaType::QDate)
        return date(value.toDate());
    if (value.metaType().id() == QMetaType::QDateTime)
        return dateTime(value.toDateTime());
    return value.toString();
}

} // namespace bw::output::format
