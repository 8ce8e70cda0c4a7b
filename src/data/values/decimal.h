#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace bw {

// Exact fixed-point number for money and quantities: an integer count of
// minor units and the number of decimals they stand for. No binary floating
// point is involved in arithmetic, parsing or formatting; rounding is half
// away from zero. A result beyond 18 digits of minor units is the
// overflow value: it stays overflow through every further operation, is
// never equal to a number, and no field takes it.
class Decimal {
public:
    static constexpr int MaxScale = 9;

    constexpr Decimal() = default;
    constexpr Decimal(qint64 units, int scale) : m_units(units), m_scale(scale) {}
    static constexpr Decimal overflow() { return Decimal(0, -1); }
    bool overflowed() const { return m_scale < 0; }
    // Whole number.
    static constexpr Decimal fromInt(qint64 value) { return Decimal(value, 0); }
    // "12.50", "-3", "+0.125", " 7 " ; empty text is 0. Nothing else is
    // accepted, nor a number beyond 18 digits of minor units. Digits beyond
    // MaxScale decimals round the last kept one.
    static std::optional<Decimal> parse(const QString &text);
    // Parses or returns 0; for values that were already checked.
    static Decimal fromString(const QString &text);

    qint64 units() const { return m_units; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }

    // Same value with `decimals` digits, rounded half away from zero.
    Decimal rounded(int decimals) const;
    // Minor units at `decimals` digits, rounded half away from zero.
    qint64 unitsAt(int decimals) const { return rounded(decimals).m_units; }
    // Integer part after rounding to no decimals (0 for overflow).
    qint64 toInt() const { return unitsAt(0); }
    // Only for display code that needs a double (never for arithmetic).
    double toDouble() const;

    // Fixed notation with exactly `decimals` digits ("-1234.50"); with
    // decimals < 0 the value's own scale. parse() reads it back. The overflow
    // value is "*" (which parse refuses).
    QString toString(int decimals = -1) const;

    Decimal operator-() const;
    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    // Exact product (scales add, trimmed to MaxScale with rounding).
    Decimal operator*(const Decimal &other) const;
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    Decimal &operator-=(const Decimal &other) { return *this = *this - other; }
    // Quotient rounded to `decimals`; dividing by zero gives 0.
    Decimal dividedBy(const Decimal &divisor, int decimals) const;

    // Orders numbers by value; the overflow value after every number.
    std::strong_ordering operator<=>(const Decimal &other) const;
    bool operator==(const Decimal &other) const { return (*this <=> other) == 0; }

private:
    qint64 m_units = 0;
    int m_scale = 0;
};

} // namespace bw

Q_DECLARE_METATYPE(bw::Decimal)
