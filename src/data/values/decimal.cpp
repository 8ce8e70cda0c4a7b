/*
 * Does exact decimal arithmetic on integer units, with 128 bits for the steps in between. Sums and
 * comparisons first bring both sides to the larger scale; sums, products and quotients then pass
 * through make(), which narrows them to 64 bits or gives the overflow value. Overflowed operands
 * are sorted out before that, because their scale of -1 must not reach the index into kPow10.
 */
#include "decimal.h"

#include <cstdlib>
#include <limits>

namespace bw {

namespace {
__extension__ typedef __int128 Wide;

constexpr qint64 kPow10[] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL,
                             10000000LL, 100000000LL, 1000000000LL, 10000000000LL,
                             100000000000LL, 1000000000000LL, 10000000000000LL,
                             100000000000000LL, 1000000000000000LL, 10000000000000000LL,
                             100000000000000000LL, 1000000000000000000LL};

// Minor units that fit: 18 digits, as many as parse() reads, so that every
// value's text reads back and every value can be negated.
constexpr Wide kMaxUnits = 999999999999999999LL;

bool fits(Wide units)
{
    return units <= kMaxUnits && units >= -kMaxUnits;
}

Decimal make(Wide units, int scale)
{
    return fits(units) ? Decimal(qint64(units), scale) : Decimal::overflow();
}

// Divides with rounding half away from zero.
Wide divideRounded(Wide value, Wide divisor)
{
    const bool negative = (value < 0) != (divisor < 0);
    const Wide a = value < 0 ? -value : value;
    const Wide b = divisor < 0 ? -divisor : divisor;
    Wide q = a / b;
    // Works on the values without their signs: 25 / 10 leaves 5, and 5 * 2 >= 10 lifts 2 to 3, so
    // -25 / 10 gives -3. The divisor must not be 0.
    if ((a % b) * 2 >= b)
        ++q;
    return negative ? -q : q;
}

// The units at a scale at least the value's own; no more than 18 decimals
// apart, so that the product stays within 128 bits.
Wide scaledTo(const Decimal &d, int scale)
{
    return Wide(d.units()) * kPow10[scale - d.scale()];
}
} // namespace

std::optional<Decimal> Decimal::parse(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return Decimal();
    int i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    // Gathered without the sign and in 128 bits: eighteen nines followed by one more digit no
    // longer fit 64 bits when the check below stops them.
    Wide units = 0;
    int scale = 0;
    bool point = false;
    bool roundUp = false;
    bool dropped = false;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        // isDigit() also accepts the digits of other scripts; the second test keeps to 0-9. A
        // second point ends here too.
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        ++digits;
        if (point) {
            // Nine decimals are kept and only the first dropped digit decides: 0.1234567895
            // becomes 0.123456790, 0.12345678949 becomes 0.123456789.
            if (scale == MaxScale) {
                // Digits beyond the precision round the last kept one.
                if (!dropped)
                    roundUp = c.unicode() >= '5';
                dropped = true;
                continue;
            }
            ++scale;
        }
        units = units * 10 + (c.unicode() - '0');
        if (units > kMaxUnits)
            return std::nullopt;
    }
    // A lone sign or point is refused here, while ".5" and "5." are numbers.
    if (digits == 0)
        return std::nullopt;
    if (roundUp)
        ++units;
    // Rounding up can pass the limit after the loop: 999999999.9999999995 would need a 19th digit.
    if (units > kMaxUnits)
        return std::nullopt;
    return Decimal(qint64(negative ? -units : units), scale);
}

Decimal Decimal::fromString(const QString &text)
{
    return parse(text).value_or(Decimal());
}

Decimal Decimal::rounded(int decimals) const
{
    if (overflowed())
        return *this;
    decimals = qBound(0, decimals, MaxScale);
    // More decimals mean more units, so this can overflow: 10000000000 at nine decimals would take
    // 20 digits.
    if (decimals >= m_scale)
        return make(scaledTo(*this, decimals), decimals);
    return make(divideRounded(m_units, kPow10[m_scale - decimals]), decimals);
}

double Decimal::toDouble() const
{
    if (overflowed())
        return std::numeric_limits<double>::quiet_NaN();
    return double(m_units) / double(kPow10[m_scale]);
}

QString Decimal::toString(int decimals) const
{
    const Decimal value = decimals < 0 ? *this : rounded(decimals);
    if (value.overflowed())
        return QStringLiteral("*");
    const qint64 absolute = std::llabs(value.m_units);
    QString digits = QString::number(absolute);
    if (value.m_scale > 0) {
        // Pads until one digit stands before the point: 5 units at scale 2 become "005" and then
        // "0.05".
        if (digits.size() <= value.m_scale)
            digits = QString(value.m_scale - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - value.m_scale, QLatin1Char('.'));
    }
    // The sign comes from the rounded units, so -0.004 at two decimals reads "0.00".
    return value.m_units < 0 ? QLatin1Char('-') + digits : digits;
}

Decimal Decimal::operator-() const
{
    return overflowed() ? *this : Decimal(-m_units, m_scale);
}

Decimal Decimal::operator+(const Decimal &other) const
{
    if (overflowed() || other.overflowed())
        return overflow();
    const int scale = qMax(m_scale, other.m_scale);
    // 1.5 + 0.25 is 150 + 25 at scale 2, which gives 1.75.
    return make(scaledTo(*this, scale) + scaledTo(other, scale), scale);
}

Decimal Decimal::operator-(const Decimal &other) const
{
    return *this + (-other);
}

Decimal Decimal::operator*(const Decimal &other) const
{
    if (overflowed() || other.overflowed())
        return overflow();
    const Wide product = Wide(m_units) * other.m_units;
    const int scale = m_scale + other.m_scale;
    // Up to nine decimals the product is exact. Scales of 6 and 5 add up to 11, so the units are
    // divided by 100 and rounded.
    if (scale <= MaxScale)
        return make(product, scale);
    return make(divideRounded(product, kPow10[scale - MaxScale]), MaxScale);
}

Decimal Decimal::dividedBy(const Decimal &divisor, int decimals) const
{
    if (overflowed() || divisor.overflowed())
        return overflow();
    decimals = qBound(0, decimals, MaxScale);
    if (divisor.m_units == 0)
        return Decimal(0, decimals);
    // value / divisor = (u1 / 10^s1) / (u2 / 10^s2); result units at `decimals`.
    const int shift = decimals + divisor.m_scale - m_scale;
    Wide numerator = m_units;
    Wide denominator = divisor.m_units;
    // 1 / 0.3 at two decimals: the shift is 2 + 1 - 0 = 3, and 1000 / 3 gives 333, that is 3.33. A
    // negative shift enlarges the denominator instead of cutting digits off the numerator, so that
    // rounding happens only once, in divideRounded().
    if (shift >= 0)
        numerator *= kPow10[shift];
    else
        denominator *= kPow10[-shift];
    return make(divideRounded(numerator, denominator), decimals);
}

std::strong_ordering Decimal::operator<=>(const Decimal &other) const
{
    if (overflowed() || other.overflowed())
        return overflowed() == other.overflowed() ? std::strong_ordering::equal
                                                  : (overflowed() ? std::strong_ordering::greater
                                                                  : std::strong_ordering::less);
    // At a common scale 1.5 and 1.50 are both 150 and compare equal; operator== rests on this.
    const int scale = qMax(m_scale, other.m_scale);
    const Wide a = scaledTo(*this, scale);
    const Wide b = scaledTo(other, scale);
    return a < b ? std::strong_ordering::less
                 : (a > b ? std::strong_ordering::greater : std::strong_ordering::equal);
}

} // namespace bw
