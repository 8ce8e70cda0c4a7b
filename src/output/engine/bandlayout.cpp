/*
 * Lays out the html of a band and paints it, in one of two ways. DocumentBand hands it to a
 * QTextDocument, which copes with what Qt's rich text supports but costs a full layout.
 * CellTemplate reads the cells of a single table row once, from html holding markers; its layOut()
 * then puts a row's values into those cells, from glyph advances where it can and with a
 * QTextLayout otherwise. Where it does not expect to match the document it returns null, and the
 * caller has to take the first way. Both start from the same font and device resolution.
 */
#include "output/engine/bandlayout.h"

#include "output/engine/glyphsink.h"
#include "output/engine/pagesource.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QTextBoundaryFinder>
#include <QGuiApplication>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <QSet>

#include <atomic>

namespace bw::output {

namespace {

constexpr int MaxOpenElements = 8;
// Markers are characters of Unicode's private use area, one for each value. FirstMarker must equal
// the base from which the caller numbers them, and a value that itself holds such a character is
// turned away in layOut().
constexpr char16_t FirstMarker = 0xE000;
constexpr char16_t LastMarker = 0xF8FF;
// Lines of a cell laid out directly; longer texts take the full layout.
constexpr int MaxDirectLines = 4;
// Cell layouts kept for values that repeat.
constexpr int KeptCellLayouts = 4000;

bool isMarker(QChar c)
{
    return c.unicode() >= FirstMarker && c.unicode() <= LastMarker;
}

// The document keeps a pointer to the device, which must therefore live as long as it does. The
// style sheet is set ahead of the html because Qt applies it as the html is read in.
std::unique_ptr<QTextDocument> makeDocument(const QString &html, const QString &style, qreal width,
                                            qreal pageHeight, QImage &device)
{
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(&device);
    document->setDocumentMargin(0);
    document->setDefaultFont(reportFont());
    document->setDefaultStyleSheet(style);
    // The size is set before the content so that it is laid out once.
    if (pageHeight > 0)
        document->setPageSize(QSizeF(width, pageHeight));
    else
        document->setTextWidth(width);
    document->setHtml(html);
    return document;
}

} // namespace

// A single pixel is enough, as the image serves for measuring: its resolution alone makes Qt size
// fonts in page dots. Qt wants whole dots per metre; 96 dpi, for example, would be 96 / 0.0254 =
// 3779.5, rounded to 3780.
QImage pageDevice()
{
    QImage device(1, 1, QImage::Format_ARGB32);
    const int dotsPerMeter = qRound(PageDpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

// Documents and single cells both start from this font; a difference between the two would make
// rows of one report come out in different heights.
QFont reportFont()
{
    QFont font = QGuiApplication::font();
    // Any letter spacing turns the shaper's ligatures off; this one is far
    // below a dot.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.02);
    // Widths are the glyphs' own, so that a cell measured from the font's
    // advances is laid out as the shaper would.
    font.setKerning(false);
    return font;
}

// Scans the tags with a stack of open names and refuses html that leaves more than MaxOpenElements
// unclosed. It is no full parser: attributes are not read, and a closing tag without an opening
// one is passed over. The pointer why may be null.
bool checkBandHtml(const QString &html, QString *why)
{
    // Elements whose end tag may be left out, and those that have none.
    static const QSet<QString> optionalEnd{
        QStringLiteral("p"),     QStringLiteral("li"),    QStringLiteral("td"),       QStringLiteral("th"),
        QStringLiteral("tr"),    QStringLiteral("thead"), QStringLiteral("tbody"),    QStringLiteral("tfoot"),
        QStringLiteral("option"), QStringLiteral("dt"),   QStringLiteral("dd"),       QStringLiteral("html"),
        QStringLiteral("body"),  QStringLiteral("head"),  QStringLiteral("colgroup"), QStringLiteral("br"),
        QStringLiteral("hr"),    QStringLiteral("img"),   QStringLiteral("meta"),     QStringLiteral("link"),
        QStringLiteral("col"),   QStringLiteral("input"), QStringLiteral("wbr"),      QStringLiteral("area"),
        QStringLiteral("base"),  QStringLiteral("param"), QStringLiteral("source"),   QStringLiteral("style")};
    QStringList open;
    // Elements left open: ended only by an end tag further out, or never.
    qsizetype leftOpen = 0;
    QString firstLeftOpen;
    const qsizetype n = html.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (html.at(i) != QLatin1Char('<'))
            continue;
        if (html.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
            if (end < 0)
                break;
            i = end + 2;
            continue;
        }
        qsizetype j = i + 1;
        const bool closing = j < n && html.at(j) == QLatin1Char('/');
        if (closing)
            ++j;
        const qsizetype nameStart = j;
        while (j < n && (html.at(j).isLetterOrNumber()))
            ++j;
        if (j == nameStart)
            continue; // a "<" in text
        const QString name = html.mid(nameStart, j - nameStart).toLower();
        const qsizetype end = html.indexOf(QLatin1Char('>'), j);
        if (end < 0)
            break;
        const bool selfClosing = html.at(end - 1) == QLatin1Char('/');
        i = end;
        if (optionalEnd.contains(name))
            continue;
        if (closing) {
            // An end tag closes the nearest element of its name and leaves open whatever was
            // opened inside it: after div, b, i and then the end of div, two are left open and b
            // is the first of them.
            const qsizetype at = open.lastIndexOf(name);
            if (at >= 0) {
                if (open.size() - at - 1 > 0 && firstLeftOpen.isEmpty())
                    firstLeftOpen = open.at(at + 1);
                leftOpen += open.size() - at - 1;
                open.resize(at);
            }
        } else if (!selfClosing) {
            open.append(name);
        }
    }
    leftOpen += open.size();
    if (firstLeftOpen.isEmpty() && !open.isEmpty())
        firstLeftOpen = open.first();
    if (leftOpen <= MaxOpenElements)
        return true;
    if (why)
        *why = QCoreApplication::translate("bw::bandlayout", "%1 elements are opened and never closed, the first <%2>.").arg(leftOpen).arg(firstLeftOpen);
    return false;
}

namespace {

// Atomic, so that bands made in different threads cannot get the same number: it stands for a
// band's content in the key of paintRepeated().
quint64 nextSerial()
{
    static std::atomic<quint64> serial{0};
    return ++serial;
}

} // namespace

DocumentBand::DocumentBand(const QString &html, const QString &style, qreal width, qreal pageHeight)
    : m_device(pageDevice())
    , m_serial(nextSerial())
{
    m_document = makeDocument(html, style, width, pageHeight, m_device);
}

DocumentBand::~DocumentBand() = default;

qreal DocumentBand::height() const
{
    return m_document->size().height();
}

// Moves the document so that its height from lands at y: with y 90 and from 800 the shift is -710.
// The clip is intersected with the painter's own, and the text colour is set to black because the
// palette would otherwise decide it.
void DocumentBand::paint(QPainter &painter, qreal y, qreal from, qreal visible) const
{
    painter.save();
    painter.translate(0, y - from);
    const QRectF area(0, from, m_document->textWidth(), visible);
    painter.setClipRect(area, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    // Lines that only touch the edge belong to the neighbouring page; drawn
    // here they would sit hidden in this page's text.
    context.clip = area.adjusted(0, 1, 0, -1);
    m_document->documentLayout()->draw(&painter, context);
    painter.restore();
}

// A cell's text placed without a QTextLayout; lines and texts run in parallel. It is not changed
// once made, as the cache and several bands can share one.
struct CellTemplate::DirectCell {
    std::vector<QGlyphRun> lines;
    QStringList texts; // of each line
    QColor color;
};

namespace {

// Where the digits of an html text's own text are: not those of tags nor
// of character references.
std::vector<qsizetype> textDigits(const QString &html)
{
    // For a td tag with width 50 followed by A&#49; 12 only the 1 and the 2 of the last number are
    // reported: the 50 lies in the tag and the 49 in the reference, which ends at its semicolon.
    std::vector<qsizetype> digits;
    bool inTag = false;
    bool inReference = false;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (inTag) {
            inTag = c != QLatin1Char('>');
        } else if (inReference) {
            inReference = c.isLetterOrNumber() || c == QLatin1Char('#');
        } else if (c == QLatin1Char('<')) {
            inTag = true;
        } else if (c == QLatin1Char('&')) {
            inReference = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.push_back(i);
        }
    }
    return digits;
}

} // namespace

void DocumentBand::paintRepeated(QPainter &painter, qreal y, qreal from, qreal visible) const
{
    GlyphSink *sink = glyphSinkOf(painter);
    if (!sink) {
        paint(painter, y, from, visible);
        return;
    }
    // The key tells content and place apart: the serial, then y, from and visible with three
    // decimals, as in 7 0.000 0.000 84.250. Since renumber() takes a new serial, changed text is
    // not mistaken for the old.
    QByteArray key = QByteArray::number(m_serial);
    for (qreal v : {y, from, visible})
        key += ' ' + QByteArray::number(v, 'f', 3);
    sink->drawRepeatable(key, [&] { paint(painter, y, from, visible); });
}

// Turns the band for html into the one for next by exchanging digits in place, so Page 12 becomes
// Page 13 without reading the html again. Page 9 to Page 10 is refused, as the length differs. The
// checks come before the first change, so after false the document is as it was.
bool DocumentBand::renumber(const QString &html, const QString &next)
{
    if (html.size() != next.size())
        return false;
    const std::vector<qsizetype> digits = textDigits(html);
    std::vector<bool> digit(size_t(html.size()), false);
    for (qsizetype at : digits)
        digit[size_t(at)] = true;
    // A difference is accepted only where a digit of the text is replaced by a digit; one inside a
    // tag might change a size or a column.
    for (qsizetype i = 0; i < html.size(); ++i)
        if (html.at(i) != next.at(i) && (!digit[size_t(i)] || !next.at(i).isDigit()))
            return false;
    // The document's digits stand in the order of the html's.
    const QString text = m_document->toRawText();
    std::vector<int> positions;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
            positions.push_back(int(i));
    // The counts differ when the html has digits that the document does not show as text, such as
    // those within a style element.
    if (positions.size() != digits.size())
        return false;
    for (size_t k = 0; k < digits.size(); ++k)
        if (m_document->characterAt(positions[k]) != html.at(digits[k]))
            return false;
    m_document->setUndoRedoEnabled(false);
    QTextCursor cursor(m_document.get());
    cursor.beginEditBlock();
    for (size_t k = 0; k < digits.size(); ++k) {
        const QChar now = next.at(digits[k]);
        if (now == html.at(digits[k]))
            continue;
        // One character is replaced by one, so the later positions stay right. The cursor ends up
        // behind the digit, and Qt takes the format for the inserted text from the character
        // before it, which is the digit itself.
        cursor.setPosition(positions[k]);
        cursor.setPosition(positions[k] + 1, QTextCursor::KeepAnchor);
        cursor.insertText(QString(now));
    }
    cursor.endEditBlock();
    m_serial = nextSerial();
    return true;
}

namespace {

// Paints its cells in full whatever part is asked for, so it suits bands placed whole. One too
// tall for a page is laid out again as a DocumentBand.
class CellBand : public LaidBand {
public:
    qreal height() const override { return m_height; }
    void paint(QPainter &painter, qreal y, qreal, qreal) const override
    {
        painter.save();
        painter.setPen(Qt::black);
        GlyphSink *sink = glyphSinkOf(painter);
        const QPointF at(0, y);
        // In the order of the cells, which is the order the text reads in.
        for (const Piece &piece : m_pieces) {
            if (const auto &layout = piece.layout) {
                painter.setPen(Qt::black);
                if (!sink || !sink->drawTextLayout(*layout, at))
                    layout->draw(&painter, at);
                continue;
            }
            const CellTemplate::DirectCell &cell = *piece.line;
            painter.setPen(cell.color.isValid() ? cell.color : QColor(Qt::black));
            for (size_t i = 0; i < cell.lines.size(); ++i) {
                if (sink)
                    sink->drawGlyphRun(at, cell.lines[i], cell.texts.at(qsizetype(i)));
                else
                    painter.drawGlyphRun(at, cell.lines[i]);
            }
        }
        painter.restore();
    }

    // Exactly one of the two is set: layout for text set by Qt, line for text placed directly.
    struct Piece {
        std::shared_ptr<QTextLayout> layout;
        std::shared_ptr<const CellTemplate::DirectCell> line;
    };
    std::vector<Piece> m_pieces;
    qreal m_height = 0;
};

// Letters the shaper maps one to one onto the font's glyphs, with nothing
// to combine, reorder or join.
bool plainLetter(QChar c)
{
    const char16_t u = c.unicode();
    // Latin, Greek and Cyrillic. Left out are the soft hyphen U+00AD, which shows only where a
    // line breaks, and the combining marks U+0483 to U+0489.
    return (u >= 0x20 && u <= 0x7e) || (u >= 0xa0 && u <= 0x24f && u != 0xad) || (u >= 0x370 && u <= 0x3ff)
           || (u >= 0x400 && u <= 0x482) || (u >= 0x48a && u <= 0x4ff);
}

bool plainFormat(const QTextCharFormat &f)
{
    // Directly placed cells carry glyphs and one colour and nothing else, so decorations,
    // backgrounds, outlines, gradients and raised or lowered text are left to the layout.
    return !f.fontUnderline() && !f.fontOverline() && !f.fontStrikeOut() && f.underlineStyle() == QTextCharFormat::NoUnderline
           && f.background().style() == Qt::NoBrush && !f.hasProperty(QTextFormat::TextOutline)
           && (f.foreground().style() == Qt::NoBrush || f.foreground().style() == Qt::SolidPattern)
           && f.verticalAlignment() != QTextCharFormat::AlignSuperScript
           && f.verticalAlignment() != QTextCharFormat::AlignSubScript;
}

// Whether the cell's text can be placed directly, and the font's measures
// for it, taken from a layout of two letters.
void prepareDirect(CellTemplate::Cell &cell, const QFont &font, QImage &device)
{
    // The flag direct is set in the last step, so an early return leaves the cell's texts to
    // QTextLayout.
    const Qt::Alignment h = cell.option.alignment() & Qt::AlignHorizontal_Mask;
    if (cell.option.textDirection() == Qt::RightToLeft || (h & Qt::AlignJustify))
        return;
    QTextCharFormat format;
    for (const QTextLayout::FormatRange &range : cell.formats) {
        if (!(range.format == cell.formats.first().format) || !plainFormat(range.format))
            return;
        format = range.format;
    }
    QTextLayout probe(QStringLiteral("xx"), font, &device);
    probe.setFormats({QTextLayout::FormatRange{0, 2, format}});
    QTextOption option = cell.option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft);
    probe.setTextOption(option);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setPosition(QPointF(0, 0));
    probe.endLayout();
    const QList<QGlyphRun> runs = probe.glyphRuns();
    if (runs.size() != 1 || runs.first().glyphIndexes().size() != 2)
        return;
    const QGlyphRun &run = runs.first();
    const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
    // What the layout adds to each glyph's advance: with an advance of 10 and the second glyph at
    // 10.02 the spacing is 0.02. The test that follows makes sure that the width of both letters
    // adds up the same way.
    cell.spacing = run.positions().at(1).x() - run.positions().at(0).x() - advances.at(0).x();
    if (std::abs(line.naturalTextWidth() - 2 * (advances.at(0).x() + cell.spacing)) > 0.01)
        return;
    cell.raw = run.rawFont();
    cell.ascent = run.positions().at(0).y(); // the baseline in the line
    cell.lineHeight = line.height();
    if (format.foreground().style() == Qt::SolidPattern)
        cell.color = format.foreground().color();
    cell.direct = true;
}

// Where the cell's text breaks into lines, from the font's advances: the
// ranges of the lines without their trailing spaces. False where the
// layout might decide otherwise (a width near the edge, a word longer than
// the line) or takes more lines than are laid out directly.
bool breakLines(const CellTemplate::Cell &cell, const QString &text, const QList<quint32> &glyphs,
                const std::vector<qreal> &advances, std::vector<std::pair<int, int>> &lines)
{
    // Widths closer to the edge than this are left to the layout.
    constexpr qreal Margin = 0.5;
    const qreal width = cell.lineWidth;
    const int n = int(text.size());
    std::vector<int> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (qsizetype p = finder.toNextBoundary(); p > 0 && p < n; p = finder.toNextBoundary())
        ends.push_back(int(p));
    ends.push_back(n);
    const QTextOption::WrapMode wrap = cell.option.wrapMode();
    const bool wraps = wrap == QTextOption::WordWrap || wrap == QTextOption::WrapAtWordBoundaryOrAnywhere;
    int lineFrom = 0;
    int lineEnd = 0;     // without trailing spaces
    qreal trailed = 0;   // the line's width with its trailing spaces
    int from = 0;
    for (int end : ends) {
        int wordEnd = end;
        while (wordEnd > from && text.at(wordEnd - 1) == QLatin1Char(' '))
            --wordEnd;
        qreal word = 0;
        for (int i = from; i < wordEnd; ++i)
            word += advances[size_t(i)];
        qreal spaces = 0;
        for (int i = wordEnd; i < end; ++i)
            spaces += advances[size_t(i)];
        // A glyph reaching past its advance counts at the end of a line.
        qreal overhang = 0;
        if (wordEnd > from) {
            const quint32 g = glyphs[wordEnd - 1];
            overhang = qMax<qreal>(0, cell.raw.boundingRect(g).right() - cell.raw.advancesForGlyphIndexes({g}).at(0).x());
        }
        const bool first = lineEnd == lineFrom && from == lineFrom;
        bool newLine = false;
        if (!first) {
            // Three outcomes: clearly over the edge starts a new line, too near to it leaves the
            // choice to the layout, and clearly inside stays on the line. Trailing spaces and
            // overhang count only towards the doubtful case.
            const qreal tight = trailed + word;
            if (tight > width + Margin)
                newLine = true;
            else if (tight + spaces + overhang > width - Margin)
                return false;
        }
        if (newLine) {
            if (!wraps)
                return false;
            lines.emplace_back(lineFrom, lineEnd);
            lineFrom = from;
            trailed = 0;
        }
        // A word longer than the line the layout breaks anywhere, or lets
        // it run over.
        if (lineFrom == from && word + overhang > width - Margin)
            return false;
        trailed += word + spaces;
        lineEnd = wordEnd;
        from = end;
    }
    lines.emplace_back(lineFrom, lineEnd);
    return int(lines.size()) <= MaxDirectLines && (lines.size() == 1 || wraps);
}

// The cell's text placed from the font's advances; null when it is not
// plain letters of the font or the layout might break it otherwise.
std::shared_ptr<const CellTemplate::DirectCell> directCell(const CellTemplate::Cell &cell, const QString &text, qreal *bottom)
{
    for (QChar c : text)
        if (!plainLetter(c))
            return nullptr;
    QList<quint32> glyphs(text.size());
    int count = int(glyphs.size());
    if (!cell.raw.glyphIndexesForChars(text.constData(), int(text.size()), glyphs.data(), &count) || count != text.size())
        return nullptr;
    for (quint32 g : glyphs)
        if (g == 0)
            return nullptr; // drawn by another font
    const QList<QPointF> raw = cell.raw.advancesForGlyphIndexes(glyphs);
    std::vector<qreal> advances(size_t(raw.size()));
    for (qsizetype i = 0; i < raw.size(); ++i)
        advances[size_t(i)] = raw[i].x() + cell.spacing;
    std::vector<std::pair<int, int>> ranges;
    if (!breakLines(cell, text, glyphs, advances, ranges))
        return nullptr;
    const Qt::Alignment h = cell.option.alignment() & Qt::AlignHorizontal_Mask;
    const bool right = h & (Qt::AlignRight | Qt::AlignTrailing);
    const bool centre = h & Qt::AlignHCenter;
    // Lines after the first start where the layout's trailing spaces end;
    // only left aligned text is broken here.
    if (ranges.size() > 1 && (right || centre))
        return nullptr;
    auto laid = std::make_shared<CellTemplate::DirectCell>();
    laid->color = cell.color;
    qreal y = cell.origin.y();
    for (const auto &[from, to] : ranges) {
        QList<QPointF> positions(to - from);
        qreal x = 0;
        for (int i = from; i < to; ++i) {
            positions[i - from] = QPointF(x, 0);
            x += advances[size_t(i)];
        }
        // A right aligned text 60 wide in a line of 100 starts at 40, a centred one at 20.
        const qreal offset = right ? cell.lineWidth - x : centre ? (cell.lineWidth - x) / 2 : 0;
        const QPointF shift(cell.origin.x() + offset, y + cell.ascent);
        for (QPointF &p : positions)
            p += shift;
        QGlyphRun run;
        run.setRawFont(cell.raw);
        run.setGlyphIndexes(glyphs.mid(from, to - from));
        run.setPositions(positions);
        laid->lines.push_back(run);
        laid->texts.append(text.mid(from, to - from));
        y += cell.lineHeight + cell.lineGap;
    }
    *bottom = y - cell.lineGap;
    return laid;
}

// Lays out `text` as a cell's lines from its origin; the bottom of the
// last line, or -1 when it takes more lines than are laid out directly.
qreal layOutCell(QTextLayout &layout, const CellTemplate::Cell &cell)
{
    layout.setTextOption(cell.option);
    layout.beginLayout();
    qreal y = cell.origin.y();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The layout has to be ended here too before it is given up; the -1 makes
        // CellTemplate::layOut() refuse the whole row.
        if (++lines > MaxDirectLines) {
            layout.endLayout();
            return -1;
        }
        line.setLineWidth(cell.lineWidth);
        line.setPosition(QPointF(cell.origin.x(), y));
        y += line.height() + cell.lineGap;
    }
    layout.endLayout();
    return y - cell.lineGap;
}

} // namespace

// Accepts html that is one table of a single row, each cell holding one paragraph on one line,
// without the borders and backgrounds that CellBand does not paint; otherwise it returns null. The
// document is dropped at the end, the cells having copied what they need.
std::unique_ptr<CellTemplate> CellTemplate::make(const QString &html, const QString &style, qreal width)
{
    auto tmpl = std::unique_ptr<CellTemplate>(new CellTemplate);
    tmpl->m_device = pageDevice();
    tmpl->m_font = reportFont();
    QString why;
    if (!checkBandHtml(html, &why))
        return nullptr;
    auto document = makeDocument(html, style, width, 0, tmpl->m_device);
    int markersInHtml = 0;
    for (QChar c : html)
        markersInHtml += isMarker(c);
    int markersInText = 0;
    const QString plain = document->toRawText();
    for (QChar c : plain)
        markersInText += isMarker(c);
    // A marker inside an attribute would not reach the text.
    if (markersInHtml != markersInText)
        return nullptr;

    QTextTable *table = nullptr;
    for (auto it = document->rootFrame()->begin(); !it.atEnd(); ++it) {
        // The only frame allowed at the top level is the table itself. Qt puts empty paragraphs
        // around a table, and these pass.
        if (QTextFrame *frame = it.currentFrame()) {
            if (table || !(table = qobject_cast<QTextTable *>(frame)))
                return nullptr;
        } else if (!it.currentBlock().text().isEmpty()) {
            return nullptr;
        }
    }
    if (!table || table->rows() != 1)
        return nullptr;
    const QTextTableFormat tableFormat = table->format();
    if (tableFormat.border() > 0 && tableFormat.borderStyle() != QTextFrameFormat::BorderStyle_None)
        return nullptr;
    if (tableFormat.background().style() != Qt::NoBrush)
        return nullptr;
    QAbstractTextDocumentLayout *docLayout = document->documentLayout();
    qreal lowest = 0;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(0, c);
        // A cell spanning columns is found at each of them and taken only at its first: one over
        // columns 1 and 2 is skipped at 2.
        if (cell.column() != c)
            continue;
        const QTextTableCellFormat format = cell.format().toTableCellFormat();
        if (format.background().style() != Qt::NoBrush || format.topBorder() > 0 || format.bottomBorder() > 0
            || format.leftBorder() > 0 || format.rightBorder() > 0)
            return nullptr;
        const QTextBlock block = cell.firstCursorPosition().block();
        if (block != cell.lastCursorPosition().block())
            return nullptr;
        const QString text = block.text();
        if (text.contains(QChar::ObjectReplacementCharacter) || text.contains(QChar::LineSeparator))
            return nullptr;
        QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() != 1)
            return nullptr;
        const QTextLine first = layout->lineAt(0);
        const QRectF blockRect = docLayout->blockBoundingRect(block);
        // Line positions count from the layout, so the layout's place in the document is worked
        // out first; origin is then in the band's coordinates, where layOut() places the text.
        const QPointF layoutOrigin = blockRect.topLeft() - layout->boundingRect().topLeft();
        Cell entry;
        entry.origin = layoutOrigin + first.position();
        entry.lineWidth = first.width();
        entry.option = layout->textOption();
        entry.text = text;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QTextLayout::FormatRange range;
            range.start = fragment.position() - block.position();
            range.length = fragment.length();
            range.format = fragment.charFormat();
            entry.formats.append(range);
        }
        // Measured the same way as a row will be, the difference is what
        // the document adds to a line.
        QTextLayout probe(text, tmpl->m_font, &tmpl->m_device);
        probe.setFormats(entry.formats);
        probe.setTextOption(entry.option);
        probe.beginLayout();
        QTextLine line = probe.createLine();
        line.setLineWidth(entry.lineWidth);
        probe.endLayout();
        if (probe.lineCount() != 1)
            return nullptr;
        entry.lineGap = first.height() - line.height();
        prepareDirect(entry, tmpl->m_font, tmpl->m_device);
        lowest = qMax(lowest, entry.origin.y() + first.height());
        tmpl->m_cells.push_back(std::move(entry));
    }
    if (tmpl->m_cells.empty())
        return nullptr;
    // What the document has below its lowest line, added again under each row: a document 30 high
    // whose lowest line ends at 26 leaves 4, so a row whose text ends at 44 becomes 48 high.
    tmpl->m_bottom = document->size().height() - lowest;
    tmpl->m_laid.resize(tmpl->m_cells.size());
    return tmpl;
}

// Marker k takes values[k], so values must reach as far as the highest marker. Null asks the
// caller to lay the row out as a document. Although const, the method fills and clears m_laid, so
// two threads must not call it on one template at once.
std::unique_ptr<LaidBand> CellTemplate::layOut(const std::vector<QString> &values) const
{
    for (const QString &value : values) {
        if (value.isEmpty())
            continue;
        if (value.front().isSpace() || value.back().isSpace() || value.contains(QLatin1String("  ")))
            return nullptr;
        for (QChar c : value)
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || isMarker(c)
                || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                return nullptr;
    }
    auto band = std::make_unique<CellBand>();
    qreal bottom = 0;
    // Looked at once per row, so the count can pass the limit by a few cells. Bands already handed
    // out keep their layouts through shared ownership.
    if (m_laidCount > KeptCellLayouts) {
        for (auto &kept : m_laid)
            kept.clear();
        m_laidCount = 0;
    }
    for (size_t c = 0; c < m_cells.size(); ++c) {
        const Cell &cell = m_cells[c];
        // Values in, with white space collapsed as the document would.
        QString text;
        // Maps a character of the template to its place in the filled text, so that format ranges
        // can be moved. For Nr, a space and a marker with the value 125 it holds 0, 1, 2, 3 and,
        // once completed below, 6 for the end.
        std::vector<int> at(size_t(cell.text.size()) + 1, 0);
        for (qsizetype i = 0; i < cell.text.size(); ++i) {
            at[size_t(i)] = int(text.size());
            const QChar c = cell.text.at(i);
            const QString piece = isMarker(c) ? values.at(c.unicode() - FirstMarker) : QString(c);
            for (QChar p : piece) {
                if (p == QLatin1Char(' ') && (text.isEmpty() || text.back() == QLatin1Char(' ')))
                    continue;
                text += p;
            }
        }
        if (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        // Kept for each cell under its filled text, so a value that repeats down a column is laid
        // out once.
        const auto kept = m_laid[c].constFind(text);
        if (kept != m_laid[c].cend()) {
            bottom = qMax(bottom, kept->bottom);
            band->m_pieces.push_back({kept->layout, kept->line});
            continue;
        }
        if (cell.direct) {
            qreal end = 0;
            if (auto line = directCell(cell, text, &end)) {
                bottom = qMax(bottom, end);
                m_laid[c].insert(text, Laid{nullptr, line, end});
                ++m_laidCount;
                band->m_pieces.push_back({nullptr, std::move(line)});
                continue;
            }
        }
        at[size_t(cell.text.size())] = int(text.size());
        QList<QTextLayout::FormatRange> formats;
        for (const QTextLayout::FormatRange &range : cell.formats) {
            QTextLayout::FormatRange moved = range;
            // In the example of Nr 125 the marker's range 3 to 4 becomes 3 to 6. The upper limit
            // matters when a trailing space has been cut off, and a range left empty is dropped.
            moved.start = qMin(at[size_t(range.start)], int(text.size()));
            moved.length = qMin(at[size_t(range.start + range.length)], int(text.size())) - moved.start;
            if (moved.length > 0)
                formats.append(moved);
        }
        auto layout = std::make_shared<QTextLayout>(text, m_font, const_cast<QImage *>(&m_device));
        layout->setFormats(formats);
        // Without this Qt would drop the shaped text after the layout and shape it again for each
        // drawing.
        layout->setCacheEnabled(true);
        const qreal end = layOutCell(*layout, cell);
        if (end < 0)
            return nullptr;
        bottom = qMax(bottom, end);
        m_laid[c].insert(text, Laid{layout, nullptr, end});
        ++m_laidCount;
        band->m_pieces.push_back({std::move(layout), nullptr});
    }
    band->m_height = bottom + m_bottom;
    return band;
}

} // namespace bw::output
