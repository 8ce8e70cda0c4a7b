#include "sortkeys.h"

#include "data/values/fieldvalue.h"

#include <bit>
#include <cstring>

namespace bw {

std::vector<std::pair<quint64, int>> SortKeys::build(const ColumnStore &data, const std::vector<int> &rows,
                                                     const std::vector<Part> &parts, bool caseless)
{
    std::vector<std::pair<quint64, int>> keyed(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        keyed[i] = {0, rows[i]};
    int bitsLeft = 64;
    for (const Part &part : parts) {
        if (part.field < 0)
            continue;
        if (bitsLeft <= 0 || rows.empty())
            break;
        if (!data.isTextField(part.field)) {
            qint64 lo = data.numberAt(rows[0], part.field), hi = lo;
            for (int row : rows) {
                const qint64 v = data.numberAt(row, part.field);
                lo = qMin(lo, v);
                hi = qMax(hi, v);
            }
            const quint64 range = quint64(hi) - quint64(lo);
            const int bits = range ? 64 - std::countl_zero(range) : 0;
            // Too wide: its top bits still order, but nothing may follow.
            const int used = qMin(bits, bitsLeft);
            const int drop = bits - used;
            for (auto &k : keyed) {
                const quint64 v = (quint64(data.numberAt(k.second, part.field)) - quint64(lo)) >> drop;
                k.first = used == 64 ? v : (used ? (k.first << used) | v : k.first);
            }
            bitsLeft -= used;
            if (drop > 0)
                break;
            continue;
        }
        // Case-blind orders compare folded text: no bytes to take from it.
        if (caseless)
            break;
        // As many bytes as the longest text has: a short code ("AM") then
        // leaves room for the parts after it.
        qsizetype longest = 0;
        for (int row : rows)
            longest = qMax(longest, data.textAt(row, part.field).size());
        if (longest == 0)
            continue;
        const qsizetype width = qMin<qsizetype>(bitsLeft / 8, longest);
        if (width == 0)
            break;
        bool exact = true; // every text fits and holds no zero byte
        for (auto &k : keyed) {
            const QByteArrayView v = data.textAt(k.second, part.field);
            quint64 bytes = 0;
            for (qsizetype i = 0; i < width; ++i) {
                const unsigned char c = i < v.size() ? (part.kind == KeyPart::Clock12 ? fieldvalue::clock12Byte(v, i) : static_cast<unsigned char>(v[i])) : 0;
                exact = exact && (i >= v.size() || c != 0);
                bytes = (bytes << 8) | c;
            }
            exact = exact && v.size() <= width;
            k.first = width == 8 ? bytes : (k.first << (width * 8)) | bytes;
        }
        bitsLeft -= int(width * 8);
        if (!exact)
            break;
    }
    // Keys packed in fewer bits sit low; their order is the same.
    return keyed;
}

} // namespace bw
