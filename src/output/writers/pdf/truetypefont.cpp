/*
 * Pulls the tables a PDF needs out of a font and builds a smaller font file from them. load()
 * checks table sizes and glyph offsets once and keeps the tables as members; subset() relies on
 * those checks, so it may only be called after load() returned true. The helpers on top read and
 * write big-endian numbers, the byte order of TrueType files: reads outside the data give 0,
 * writes are not range-checked.
 */
#include "output/writers/pdf/truetypefont.h"

#include <algorithm>

namespace bw::output {

namespace {

quint16 u16(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(data.constData() + at);
    return quint16((p[0] << 8) | p[1]);
}

qint16 s16(const QByteArray &data, qsizetype at)
{
    return qint16(u16(data, at));
}

quint32 u32(const QByteArray &data, qsizetype at)
{
    return (quint32(u16(data, at)) << 16) | u16(data, at + 2);
}

void put16(QByteArray &data, qsizetype at, quint16 value)
{
    data[at] = char(value >> 8);
    data[at + 1] = char(value & 0xff);
}

void put32(QByteArray &data, qsizetype at, quint32 value)
{
    put16(data, at, quint16(value >> 16));
    put16(data, at + 2, quint16(value & 0xffff));
}

void append32(QByteArray &data, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char((value >> 16) & 0xff), char((value >> 8) & 0xff), char(value & 0xff)};
    data.append(bytes, 4);
}

// Adds the table up as big-endian 32-bit words, wrapping on overflow. A short last word counts as
// if filled up with zeros: the bytes 00 00 00 01 02 give 0x00000001 + 0x02000000.
quint32 checksum(const QByteArray &table)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < table.size() ? uchar(table[i + k]) : 0);
        sum += word;
    }
    return sum;
}

// Composite glyph flags.
constexpr quint16 ArgsAreWords = 0x0001;
constexpr quint16 HasScale = 0x0008;
constexpr quint16 MoreComponents = 0x0020;
constexpr quint16 HasXYScale = 0x0040;
constexpr quint16 HasTwoByTwo = 0x0080;

} // namespace

bool TrueTypeFont::load(const QRawFont &font)
{
    m_glyf = font.fontTable("glyf");
    m_head = font.fontTable("head");
    m_hhea = font.fontTable("hhea");
    m_maxp = font.fontTable("maxp");
    m_hmtx = font.fontTable("hmtx");
    const QByteArray loca = font.fontTable("loca");
    if (m_glyf.isEmpty() || m_head.size() < 54 || m_hhea.size() < 36 || m_maxp.size() < 6 || loca.isEmpty())
        return false;
    m_cvt = font.fontTable("cvt ");
    m_fpgm = font.fontTable("fpgm");
    m_prep = font.fontTable("prep");
    m_unitsPerEm = u16(m_head, 18);
    if (m_unitsPerEm <= 0)
        return false;
    // Font y grows upward, so top() of this rectangle is the lowest y.
    m_box = QRect(QPoint(s16(m_head, 36), s16(m_head, 38)), QPoint(s16(m_head, 40), s16(m_head, 42)));
    // macStyle, and the OS/2 table's fsSelection.
    const QByteArray os2 = font.fontTable("OS/2");
    const quint16 selection = os2.size() >= 64 ? u16(os2, 62) : 0;
    m_italic = (u16(m_head, 44) & 0x2) || (selection & 0x1);
    m_boldFace = (u16(m_head, 44) & 0x1) || (selection & 0x20);
    m_variable = !font.fontTable("fvar").isEmpty();
    const bool longOffsets = s16(m_head, 50) == 1;
    const int glyphs = u16(m_maxp, 4);
    m_ascent = s16(m_hhea, 4);
    m_descent = s16(m_hhea, 6);
    m_metrics = u16(m_hhea, 34);
    if (glyphs <= 0 || m_metrics <= 0 || m_metrics > glyphs || m_hmtx.size() < m_metrics * 4)
        return false;
    if (loca.size() < (glyphs + 1) * (longOffsets ? 4 : 2))
        return false;
    m_loca.resize(size_t(glyphs) + 1);
    for (int g = 0; g <= glyphs; ++g) {
        // Short offsets are stored halved: 150 means byte 300.
        m_loca[size_t(g)] = longOffsets ? u32(loca, g * 4) : quint32(u16(loca, g * 2)) * 2;
        // Offsets that never fall and stay inside glyf let subset() take a glyph's length as the
        // difference of two neighbours.
        if (m_loca[size_t(g)] > quint32(m_glyf.size()) || (g > 0 && m_loca[size_t(g)] < m_loca[size_t(g - 1)]))
            return false;
    }
    m_advances.resize(size_t(glyphs));
    // Glyphs past the last long entry share its advance: with 3 entries, glyph 7 uses entry 2.
    for (int g = 0; g < glyphs; ++g)
        m_advances[size_t(g)] = u16(m_hmtx, qMin(g, m_metrics - 1) * 4);
    return true;
}

QByteArray TrueTypeFont::subset(std::vector<bool> used) const
{
    const int glyphs = glyphCount();
    used.resize(size_t(glyphs), false);
    used[0] = true; // the missing glyph
    // Composites name their parts; those are kept as well.
    std::vector<int> pending;
    for (int g = 0; g < glyphs; ++g)
        if (used[size_t(g)])
            pending.push_back(g);
    // A part is marked before it is queued, so no glyph is queued twice and composites that refer
    // to each other still come to an end.
    while (!pending.empty()) {
        const int g = pending.back();
        pending.pop_back();
        const qsizetype start = m_loca[size_t(g)];
        // A glyph starts with a 10-byte header whose first number is negative for a composite;
        // simple and empty glyphs name no parts.
        if (m_loca[size_t(g) + 1] - start < 10 || s16(m_glyf, start) >= 0)
            continue;
        qsizetype at = start + 10;
        quint16 flags = MoreComponents;
        while ((flags & MoreComponents) && at + 4 <= qsizetype(m_loca[size_t(g) + 1])) {
            flags = u16(m_glyf, at);
            const int part = u16(m_glyf, at + 2);
            // Two arguments follow as bytes or words, then an optional transform. Words with an x
            // and y scale make the component 4 + 4 + 4 = 12 bytes long.
            at += 4 + ((flags & ArgsAreWords) ? 4 : 2);
            if (flags & HasScale)
                at += 2;
            else if (flags & HasXYScale)
                at += 4;
            else if (flags & HasTwoByTwo)
                at += 8;
            if (part < glyphs && !used[size_t(part)]) {
                used[size_t(part)] = true;
                pending.push_back(part);
            }
        }
    }
    // Ids must not change, so glyphs can only be cut off at the end: with 0 and 5 in use, 6 are
    // kept and 1 to 4 become empty.
    int last = 0;
    for (int g = 0; g < glyphs; ++g)
        if (used[size_t(g)])
            last = g;
    const int kept = last + 1;

    QByteArray glyf;
    QByteArray loca;
    for (int g = 0; g < kept; ++g) {
        // A skipped glyph gets the same offset as its successor, which is how loca marks it empty.
        append32(loca, quint32(glyf.size()));
        if (!used[size_t(g)])
            continue;
        const quint32 from = m_loca[size_t(g)];
        glyf.append(m_glyf.constData() + from, m_loca[size_t(g) + 1] - from);
        while (glyf.size() % 4)
            glyf.append('\0');
    }
    append32(loca, quint32(glyf.size()));

    QByteArray head = m_head;
    put32(head, 8, 0); // checkSumAdjustment, set below
    put16(head, 50, 1); // long loca offsets
    QByteArray maxp = m_maxp;
    put16(maxp, 4, quint16(kept));
    QByteArray hhea = m_hhea;
    const int metrics = qMin(m_metrics, kept);
    put16(hhea, 34, quint16(metrics));
    QByteArray hmtx = m_hmtx.left(metrics * 4);
    // Glyphs without a long entry have only a 2-byte side bearing behind the long ones: with 3
    // long entries, that of glyph 5 is at 12 + 4 = 16.
    for (int g = metrics; g < kept; ++g) {
        const qsizetype at = qsizetype(m_metrics) * 4 + qsizetype(g - m_metrics) * 2;
        hmtx.append(at + 2 <= m_hmtx.size() ? m_hmtx.mid(at, 2) : QByteArray(2, '\0'));
    }

    struct Table {
        const char *tag;
        const QByteArray *data;
    };
    std::vector<Table> tables{{"glyf", &glyf}, {"head", &head}, {"hhea", &hhea}, {"hmtx", &hmtx},
                              {"loca", &loca}, {"maxp", &maxp}};
    if (!m_cvt.isEmpty())
        tables.push_back({"cvt ", &m_cvt});
    if (!m_fpgm.isEmpty())
        tables.push_back({"fpgm", &m_fpgm});
    if (!m_prep.isEmpty())
        tables.push_back({"prep", &m_prep});
    std::sort(tables.begin(), tables.end(), [](const Table &a, const Table &b) { return qstrcmp(a.tag, b.tag) < 0; });

    const auto count = quint16(tables.size());
    quint16 power = 1;
    quint16 selector = 0;
    // Finds the largest power of two not above the count, for the header's search fields: 9 tables
    // give 8, selector 3, range 128 and rest 16.
    while (power * 2 <= count) {
        power *= 2;
        ++selector;
    }
    QByteArray file;
    append32(file, 0x00010000);
    file.append(char(count >> 8)).append(char(count & 0xff));
    file.append(char((power * 16) >> 8)).append(char((power * 16) & 0xff));
    file.append(char(selector >> 8)).append(char(selector & 0xff));
    const quint16 rest = quint16(count * 16 - power * 16);
    file.append(char(rest >> 8)).append(char(rest & 0xff));
    quint32 offset = 12 + 16 * quint32(count);
    qsizetype headAt = -1;
    for (const Table &t : tables) {
        file.append(t.tag, 4);
        append32(file, checksum(*t.data));
        append32(file, offset);
        append32(file, quint32(t.data->size()));
        // The directory holds the unpadded length, but the offset moves by the padded one, 56 for
        // a table of 54 bytes, to match the padding written below.
        offset += (quint32(t.data->size()) + 3) & ~3u;
    }
    for (const Table &t : tables) {
        if (qstrcmp(t.tag, "head") == 0)
            headAt = file.size();
        file.append(*t.data);
        while (file.size() % 4)
            file.append('\0');
    }
    // The sum has to cover the complete file while this field is still zero; the subtraction wraps
    // around in 32 bits as the format expects.
    if (headAt >= 0)
        put32(file, headAt + 8, 0xB1B0AFBA - checksum(file));
    return file;
}

} // namespace bw::output
