/*
 * Keeps the fonts a PDF uses and writes them as embedded subsets. fontFor finds or makes the
 * PdfFont for a raw font and reserves its object number, so that it can be named through resources
 * before it is written. writeAll belongs after the last use of a glyph: write makes the width
 * list, the character map and the subset from what each font has recorded by then. It must also
 * run before PdfFile::finish, which fails while a reserved number is unwritten.
 */
#include "output/writers/pdf/pdffonts.h"

#include "output/writers/pdf/pdffile.h"

#include <cstdio>

namespace bw::output {

namespace {

constexpr size_t RecentFonts = 32;

// Size is left out, so all sizes of a face share one font. The separator keeps neighbouring parts
// from running together.
QString keyOf(const QRawFont &raw)
{
    return raw.familyName() + QLatin1Char('\x1f') + raw.styleName() + QLatin1Char('\x1f')
           + QString::number(raw.weight()) + QLatin1Char('\x1f') + QString::number(int(raw.style()));
}

QByteArray nameOf(const QRawFont &raw)
{
    QByteArray name;
    const QString full = raw.familyName() + QLatin1Char('-') + raw.styleName();
    for (QChar c : full)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'))
            name.append(char(c.unicode()));
    return name.isEmpty() ? QByteArray("Font") : name;
}

// Made bold or slanted by the font engine, or of varying outlines: the
// embedded outlines would not be the glyphs shown.
bool embeddable(const QRawFont &raw, const TrueTypeFont &font)
{
    const bool madeBold = raw.weight() >= QFont::Bold && !font.boldFace();
    const bool madeSlanted = raw.style() != QFont::StyleNormal && !font.italic();
    return !madeBold && !madeSlanted && !font.variable();
}

QByteArray hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "<%04X>", value & 0xffff);
    return QByteArray(text, 6);
}

} // namespace

PdfFonts::PdfFonts(PdfFile &file)
    : m_file(file)
{
}

PdfFonts::~PdfFonts() = default;

// Tries the recent raw fonts, then the key, and only then loads the font. m_fonts holds each font
// by pointer, so the result stays valid as the list grows; nullptr means the font cannot be
// embedded.
PdfFont *PdfFonts::fontFor(const QRawFont &raw)
{
    for (const auto &[known, font] : m_recent)
        if (known == raw)
            return font;
    const QString key = keyOf(raw);
    PdfFont *font = m_byName.value(key);
    // Refusals are remembered so that the font is not loaded again at each call.
    if (!font && !m_refused.contains(key)) {
        auto made = std::make_unique<PdfFont>();
        if (made->font.load(raw) && embeddable(raw, made->font)) {
            made->resourceName = "F" + QByteArray::number(qsizetype(m_fonts.size() + 1));
            made->id = m_file.reserve();
            made->baseName = nameOf(raw);
            made->m_used.assign(size_t(made->font.glyphCount()), false);
            made->m_unicode.assign(size_t(made->font.glyphCount()), 0);
            // Taken before the move below, which empties made.
            font = made.get();
            m_fonts.push_back(std::move(made));
            m_byName.insert(key, font);
        } else {
            m_refused.insert(key);
        }
    }
    if (!font)
        return nullptr;
    // Bounds the linear search above; dropping the whole list costs only some lookups by key.
    if (m_recent.size() >= RecentFonts)
        m_recent.clear();
    m_recent.emplace_back(raw, font);
    return font;
}

QByteArray PdfFonts::resources() const
{
    QByteArray out;
    for (const auto &font : m_fonts)
        out += "/" + font->resourceName + " " + QByteArray::number(font->id) + " 0 R";
    return out;
}

void PdfFonts::writeAll()
{
    for (const auto &font : m_fonts)
        write(*font);
}

void PdfFonts::write(PdfFont &font)
{
    const TrueTypeFont &tt = font.font;
    // PDF measures glyphs in thousandths of the font size: with 2048 units per em, 1024 becomes
    // 500.
    const double toPdf = 1000.0 / tt.unitsPerEm();
    // A subset is named with six capitals that depend on the glyphs kept.
    quint32 hash = 2166136261u;
    for (size_t g = 0; g < font.m_used.size(); ++g)
        if (font.m_used[g])
            hash = (hash ^ quint32(g)) * 16777619u;
    QByteArray tag;
    // Writes the hash as base-26 digits, 0 as A, lowest first.
    for (int i = 0; i < 6; ++i) {
        tag.append(char('A' + hash % 26));
        hash /= 26;
    }
    const QByteArray name = tag + "+" + font.baseName;

    QByteArray widths = "[";
    // Groups runs of neighbouring glyphs: with 3, 4 and 7 used the list is "[3[w w ]7[w ]]", w
    // being a width. The inner loop moves g on, so this one has no step.
    for (size_t g = 0; g < font.m_used.size();) {
        if (!font.m_used[g]) {
            ++g;
            continue;
        }
        widths += QByteArray::number(qsizetype(g)) + "[";
        for (; g < font.m_used.size() && font.m_used[g]; ++g) {
            appendNumber(widths, font.width(int(g)), 1);
            widths += ' ';
        }
        widths += "]";
    }
    widths += "]";

    QByteArray cmap = "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                      "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
    std::vector<std::pair<int, char16_t>> pairs;
    for (size_t g = 0; g < font.m_unicode.size(); ++g)
        if (font.m_unicode[g])
            pairs.emplace_back(int(g), font.m_unicode[g]);
    // A block may hold at most 100 entries, so 250 pairs go out as 100, 100 and 50.
    for (size_t i = 0; i < pairs.size(); i += 100) {
        const size_t n = qMin<size_t>(100, pairs.size() - i);
        cmap += QByteArray::number(qsizetype(n)) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k)
            cmap += hex4(unsigned(pairs[k].first)) + hex4(pairs[k].second) + "\n";
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";

    // The numbers are needed now because the objects written first refer to the later ones.
    const int cid = m_file.reserve();
    const int descriptor = m_file.reserve();
    const int file = m_file.reserve();
    const int unicode = m_file.reserve();
    const QRect box = tt.boundingBox();
    QByteArray d = "<</Type/FontDescriptor/FontName/" + name + "/Flags " + QByteArray::number(tt.italic() ? 68 : 4)
                   + "/FontBBox[";
    for (int v : {box.left(), box.top(), box.right(), box.bottom()}) {
        appendNumber(d, v * toPdf, 0);
        d += ' ';
    }
    d += "]/ItalicAngle " + QByteArray(tt.italic() ? "-12" : "0") + "/Ascent ";
    appendNumber(d, tt.ascent() * toPdf, 0);
    d += "/Descent ";
    appendNumber(d, tt.descent() * toPdf, 0);
    d += "/CapHeight ";
    appendNumber(d, tt.ascent() * toPdf, 0);
    d += "/StemV 80/FontFile2 " + QByteArray::number(file) + " 0 R>>";

    m_file.writeObject(font.id, "<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding/Identity-H/DescendantFonts["
                                    + QByteArray::number(cid) + " 0 R]/ToUnicode " + QByteArray::number(unicode) + " 0 R>>");
    // The identity mapping makes character codes glyph numbers, so the subset must keep the
    // original numbering. Glyphs missing from the width list count as width 0.
    m_file.writeObject(cid, "<</Type/Font/Subtype/CIDFontType2/BaseFont/" + name
                                + "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor "
                                + QByteArray::number(descriptor) + " 0 R/CIDToGIDMap/Identity/DW 0/W " + widths + ">>");
    m_file.writeObject(descriptor, d);
    const QByteArray subset = tt.subset(font.m_used);
    // /Length1 is the size before compression; writeStream adds the compressed size as /Length.
    m_file.writeCompressedStream(file, "/Length1 " + QByteArray::number(subset.size()), subset);
    m_file.writeCompressedStream(unicode, QByteArray(), cmap);
}

} // namespace bw::output
