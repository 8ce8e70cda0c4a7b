/*
 * Text reaches the content by three ways, as a text item, a glyph run or a whole layout, which
 * meet in emitText(). A text item is shaped into glyph runs first, and the result is kept in
 * m_shaped; the other two fetch the painter's state themselves. emitText() finds a font for each
 * run, lets textMapped() check whether the characters can be recovered from the glyphs, and then
 * writes positioned glyph strings. Along the way it records the used glyphs and their characters
 * in the PdfFont, from which the subset is made at the end of the document.
 */
#include "output/writers/pdf/pdfpaintengine.h"

#include "output/writers/pdf/pdffile.h"
#include "output/writers/pdf/pdffonts.h"
#include "output/writers/pdf/pdfpages.h"

#include <QCoreApplication>
#include <QRawFont>
#include <QTextLayout>
#include <QVarLengthArray>

#include <cmath>

// The text of the PDF paint engine: glyph runs as strings of glyph ids in
// embedded fonts, with the characters they stand for.

namespace bw::output {

namespace {

// Text items shaped again, kept for texts that repeat (page headings).
constexpr int KeptShapes = 2000;
// Below this (thousandths of the em) a glyph sits where its width puts it.
constexpr double NegligibleShift = 0.5;

// Four hex digits, highest first: glyph 300 becomes 012C. Only the low 16 bits are written.
void appendGlyph(QByteArray &out, quint32 glyph)
{
    static const char digits[] = "0123456789ABCDEF";
    const char hex[4] = {digits[(glyph >> 12) & 15], digits[(glyph >> 8) & 15], digits[(glyph >> 4) & 15], digits[glyph & 15]};
    out.append(hex, 4);
}

// The glyph the font's own character map gives for `c`, before any shaping; 0 when there is none.
// `count` goes in as the room for glyphs and comes back as the number found.
quint32 cmapGlyph(const QRawFont &font, QChar c)
{
    quint32 glyph = 0;
    int count = 1;
    font.glyphIndexesForChars(&c, 1, &glyph, &count);
    return count == 1 ? glyph : 0;
}

} // namespace

void PdfPaintEngine::drawTextItem(const QPointF &p, const QTextItem &textItem)
{
    const QString text = textItem.text();
    if (text.isEmpty() || m_pen.style() == Qt::NoPen)
        return;
    const QFont font = textItem.font();
    const bool rtl = textItem.renderFlags() & QTextItem::RightToLeft;
    // Direction is part of the key because the same text shapes differently each way.
    const QString key = font.key() + (rtl ? QLatin1Char('<') : QLatin1Char('>')) + text;
    auto found = m_shaped.constFind(key);
    if (found == m_shaped.cend()) {
        // Laid out against m_measure so that the glyph positions come out in dots of the output's
        // resolution.
        QTextLayout layout(text, font, &m_measure);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        // Emptied before the insert, not after, as clearing would leave `found` dangling.
        if (m_shaped.size() >= KeptShapes)
            m_shaped.clear();
        found = m_shaped.insert(key, Shaped{layout.glyphRuns(), line.ascent()});
    }
    // `p` lies on the baseline while the line was placed with its top at 0, so the origin moves up
    // by the ascent: with p at y 100 and an ascent of 12 the origin is 88, and the glyphs at 12
    // land on 100.
    emitText(found->runs, text, p - QPointF(0, found->ascent), m_pen.color());
}

void PdfPaintEngine::drawGlyphRun(const QPointF &position, const QGlyphRun &run, QStringView text)
{
    takeState();
    if (m_pen.style() != Qt::NoPen)
        emitText({run}, text, position, m_pen.color());
}

// Returns false for formats that need more than coloured glyphs, such as underlines or
// backgrounds. That is decided before anything is written, so the caller can paint the layout
// another way without drawing text twice.
bool PdfPaintEngine::drawTextLayout(const QTextLayout &layout, const QPointF &position)
{
    takeState();
    const QList<QTextLayout::FormatRange> formats = layout.formats();
    bool colored = false;
    for (const QTextLayout::FormatRange &range : formats) {
        const QTextCharFormat &f = range.format;
        if (f.fontUnderline() || f.fontOverline() || f.fontStrikeOut() || f.underlineStyle() != QTextCharFormat::NoUnderline
            || f.background().style() != Qt::NoBrush || f.hasProperty(QTextFormat::TextOutline)
            || (f.foreground().style() != Qt::NoBrush && f.foreground().style() != Qt::SolidPattern))
            return false;
        colored |= f.foreground().style() == Qt::SolidPattern;
    }
    const QString &text = layout.text();
    const QPointF origin = position + layout.position();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int from = line.textStart();
        const int to = from + line.textLength();
        if (!colored) {
            emitText(line.glyphRuns(), QStringView(text).mid(from, to - from), origin, m_pen.color());
            continue;
        }
        // Pieces of one colour each: a later format wins, as in the layout.
        std::vector<int> cuts{from, to};
        // A line from 0 to 10 with a colour on 2 to 5 gets the cuts 0, 2, 5, 10 and so three
        // pieces. Formats outside the line are bounded to its ends, and the duplicates this makes
        // are removed below.
        for (const QTextLayout::FormatRange &range : formats) {
            cuts.push_back(qBound(from, range.start, to));
            cuts.push_back(qBound(from, range.start + range.length, to));
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            // As every format's ends are cuts, a piece lies wholly inside or wholly outside each
            // format.
            const int a = cuts[k];
            const int b = cuts[k + 1];
            QColor color = m_pen.color();
            for (const QTextLayout::FormatRange &range : formats)
                if (range.start <= a && range.start + range.length >= b && range.format.foreground().style() == Qt::SolidPattern)
                    color = range.format.foreground().color();
            emitText(line.glyphRuns(a, b - a), QStringView(text).mid(a, b - a), origin, color);
        }
    }
    return true;
}

// True when each glyph can be tied to one character and no visible character is left over, so that
// the font's map alone gives the text back. A ligature fails: its glyph is not what the map gives
// for any single letter, and the search runs off the end. Characters mapped before a failure stay
// recorded in the font.
bool PdfPaintEngine::textMapped(const QList<QGlyphRun> &runs, const std::vector<PdfFont *> &fonts, QStringView text)
{
    const qsizetype n = text.size();
    QVarLengthArray<bool, 256> covered(n);
    std::fill(covered.begin(), covered.end(), false);
    // The font's map holds one 16-bit unit per glyph, which cannot stand for a surrogate pair.
    for (QChar c : text)
        if (c.isSurrogate())
            return false;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        PdfFont *font = fonts[size_t(r)];
        const QRawFont raw = runs[r].rawFont();
        const QList<quint32> glyphs = runs[r].glyphIndexes();
        // Each run searches from the start of the text, but within a run the search only moves
        // forward, so glyphs out of text order fail to match.
        qsizetype j = 0;
        for (quint32 g : glyphs) {
            bool found = false;
            // Glyphs follow their characters; characters drawn by another
            // run's font are passed over.
            for (; j < n; ++j) {
                const char16_t c = text[j].unicode();
                if (font->stands(int(g), c) || cmapGlyph(raw, text[j]) == g) {
                    if (!font->map(int(g), c))
                        return false;
                    covered[j] = true;
                    ++j;
                    found = true;
                    break;
                }
            }
            if (!found)
                return false;
        }
    }
    // Spaces may go without a glyph; any other uncovered character would be lost from the text.
    for (qsizetype j = 0; j < n; ++j)
        if (!covered[j] && !text[j].isSpace())
            return false;
    return true;
}

void PdfPaintEngine::emitText(const QList<QGlyphRun> &runs, QStringView text, const QPointF &origin, const QColor &color)
{
    if (runs.isEmpty())
        return;
    std::vector<PdfFont *> fonts;
    fonts.reserve(size_t(runs.size()));
    // All fonts are found before anything is written, so a refused run leaves no part of the text
    // behind.
    for (const QGlyphRun &run : runs) {
        PdfFont *font = m_pages.fonts().fontFor(run.rawFont());
        if (!font) {
            refuse(QCoreApplication::translate("bw::pdfpaintengine", "the font %1, whose glyphs cannot be embedded as they are drawn")
                       .arg(run.rawFont().familyName()));
            return;
        }
        fonts.push_back(font);
    }
    // Glyphs whose characters cannot be told apart by the font's map carry
    // the text beside them.
    const bool mapped = textMapped(runs, fonts, text);
    // The state first: a marked span holds whole saves and restores only.
    const int alpha = qRound(color.alpha() * m_opacity);
    prepare(alpha, alpha);
    setFillColor(color);
    if (!mapped)
        m_content += "/Span<</ActualText " + pdfTextString(text.toString()) + ">>BDC\n";
    m_content += "BT\n";
    for (qsizetype r = 0; r < runs.size(); ++r) {
        PdfFont *font = fonts[size_t(r)];
        const QGlyphRun &run = runs[r];
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (glyphs.isEmpty() || positions.size() != glyphs.size())
            continue;
        const double size = run.rawFont().pixelSize();
        if (size <= 0)
            continue;
        m_content += "/" + font->resourceName + " ";
        appendNumber(m_content, size);
        m_content += " Tf\n";
        double penX = 0;
        double lineY = 0;
        bool open = false; // inside "[<..."
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QPointF at = positions[i] + origin;
            const quint32 g = glyphs[i];
            // Needed even after textMapped(), which stops at its first failure and may not have
            // marked this glyph for the subset.
            font->use(int(g));
            // A string runs along one baseline, so a first glyph or a change of height starts a
            // new one. Tm replaces the text matrix rather than adding to it, so the full position
            // is given. Its -1 turns the glyphs upright, as device y grows downwards.
            if (i == 0 || std::abs(at.y() - lineY) > 0.01) {
                if (open)
                    m_content += ">]TJ\n";
                appendMatrix(m_content, QTransform(1, 0, 0, -1, at.x(), at.y()) * m_matrix);
                m_content += " Tm[<";
                open = true;
                lineY = at.y();
                penX = at.x();
            } else {
                // penX is where the reader's pen stands; a shift is written
                // only where the layout put the glyph noticeably elsewhere.
                const double shift = (penX - at.x()) * 1000.0 / size;
                // TJ numbers are thousandths of the em and move the pen back: at size 10, a pen at
                // 105 and a glyph wanted at 106 give -100, one dot forward. penX is corrected only
                // when a shift is written, so small differences add up until they pass the limit
                // instead of being lost.
                if (std::abs(shift) > NegligibleShift) {
                    m_content += '>';
                    appendNumber(m_content, shift, 1);
                    m_content += '<';
                    penX = at.x();
                }
            }
            appendGlyph(m_content, g);
            // An advance of 500 at size 10 moves the pen by 5 dots.
            penX += font->width(int(g)) * size / 1000.0;
        }
        if (open)
            m_content += ">]TJ\n";
    }
    m_content += "ET\n";
    if (!mapped)
        m_content += "EMC\n";
}

} // namespace bw::output
