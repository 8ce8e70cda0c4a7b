// Feeds arbitrary text to Decimal: two numbers parsed, then one operation,
// each result checked against the exact value worked out here in 128-bit
// integers. A result beyond 18 digits of minor units must be the overflow
// value, every other one the exact value (rounded half away from zero where
// the operation rounds), and every value's text must read back as it.
//
// Input: byte 0 picks the operation, byte 1 the decimals, the rest is the
// two numbers' text separated by a comma.
#include "data/values/decimal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {
__extension__ typedef __int128 Wide;

constexpr Wide kLimit = 999999999999999999LL; // 18 digits

Wide pow10(int n)
{
    Wide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

Wide roundedQuotient(Wide a, Wide b)
{
    const bool negative = (a < 0) != (b < 0);
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    Wide q = a / b;
    if ((a % b) * 2 >= b)
        ++q;
    return negative ? -q : q;
}

[[noreturn]] void fail(const char *what)
{
    __builtin_printf("decimal: %s\n", what);
    std::abort();
}

// The exact result at `scale`: it must be the overflow value when it needs
// more than 18 digits, otherwise exactly these units.
void expect(const bw::Decimal &got, Wide units, int scale, const char *what)
{
    if (units > kLimit || units < -kLimit) {
        if (!got.overflowed())
            fail(what);
        return;
    }
    if (got.overflowed() || Wide(got.units()) * pow10(scale) != units * pow10(got.scale()))
        fail(what);
    const auto back = bw::Decimal::parse(got.toString());
    if (!back || *back != got)
        fail("a result's text does not read back");
}

// The number a text stands for, read digit by digit on its own: units at
// up to 9 decimals, the first digit beyond them rounding; nullopt for
// anything that is not a number or needs more than 18 digits.
std::optional<std::pair<Wide, int>> exactParse(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::make_pair(Wide(0), 0);
    qsizetype i = 0;
    const bool negative = text[0] == QLatin1Char('-');
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+'))
        ++i;
    Wide units = 0;
    int scale = 0, digits = 0;
    bool point = false, up = false, dropped = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        ++digits;
        if (point && scale == 9) {
            if (!dropped)
                up = c >= u'5';
            dropped = true;
            continue;
        }
        scale += point ? 1 : 0;
        units = units * 10 + (c - u'0');
        if (units > kLimit)
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    units += up ? 1 : 0;
    if (units > kLimit)
        return std::nullopt;
    return std::make_pair(negative ? -units : units, scale);
}

std::optional<bw::Decimal> parsed(const QString &text)
{
    const auto got = bw::Decimal::parse(text);
    const auto want = exactParse(text);
    if (got.has_value() != want.has_value())
        fail("parse accepts what is not a number, or refuses one");
    if (got)
        expect(*got, want->first, want->second, "parse");
    return got;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > 200)
        return 0;
    const int operation = data[0] % 7;
    const int decimals = data[1] % 10;
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const auto a = parsed(text.section(QLatin1Char(','), 0, 0));
    const auto b = parsed(text.section(QLatin1Char(','), 1, 1));
    if (!a || !b)
        return 0;
    const Wide ua = a->units(), ub = b->units();
    const int sa = a->scale(), sb = b->scale();
    const int common = sa > sb ? sa : sb;
    switch (operation) {
    case 0:
        expect(*a + *b, ua * pow10(common - sa) + ub * pow10(common - sb), common, "sum");
        break;
    case 1:
        expect(*a - *b, ua * pow10(common - sa) - ub * pow10(common - sb), common, "difference");
        break;
    case 2: {
        const int scale = sa + sb;
        const Wide product = ua * ub;
        if (scale <= 9)
            expect(*a * *b, product, scale, "product");
        else
            expect(*a * *b, roundedQuotient(product, pow10(scale - 9)), 9, "rounded product");
        break;
    }
    case 3:
        if (ub == 0)
            expect(a->dividedBy(*b, decimals), 0, decimals, "quotient by zero");
        else
            expect(a->dividedBy(*b, decimals), roundedQuotient(ua * pow10(sb + decimals), ub * pow10(sa)), decimals,
                   "quotient");
        break;
    case 4:
        if (decimals >= sa)
            expect(a->rounded(decimals), ua * pow10(decimals - sa), decimals, "rounded up in scale");
        else
            expect(a->rounded(decimals), roundedQuotient(ua, pow10(sa - decimals)), decimals, "rounded");
        break;
    case 5: {
        const Wide x = ua * pow10(common - sa), y = ub * pow10(common - sb);
        const auto order = *a <=> *b;
        if ((x < y) != (order < 0) || (x == y) != (order == 0))
            fail("order");
        break;
    }
    case 6: {
        // A chain of sums and products: once over, it stays over.
        bw::Decimal chain = *a;
        for (int i = 0; i < 6; ++i)
            chain = (i % 2 ? chain * *b : chain + *b);
        const bw::Decimal after = chain + bw::Decimal::fromInt(1);
        if (chain.overflowed() && !after.overflowed())
            fail("an overflow was lost");
        if (!chain.overflowed() && !bw::Decimal::parse(chain.toString()))
            fail("a chain's text does not read back");
        break;
    }
    }
    return 0;
}
