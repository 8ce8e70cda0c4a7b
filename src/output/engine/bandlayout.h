#pragma once

#include <QFont>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;
class QTextDocument;

namespace bw::output {

// The device text is measured on: page dots, in any thread.
QImage pageDevice();
// The font every band starts from: the application's font with ligatures
// off, so that a PDF's text reads back as it was written ("office", not a
// ligature).
QFont reportFont();

// Rendered band text that Qt's rich text would lay out slowly or without
// end: more than a few elements left open (a typo such as "<trF<th>"
// repeated per row makes the layout time grow exponentially). False with
// the reason.
bool checkBandHtml(const QString &html, QString *why);

// A band laid out for one row, ready to be placed and painted.
class LaidBand {
public:
    virtual ~LaidBand() = default;
    virtual qreal height() const = 0;
    // Paints the part [from, from + visible) of the band with its top at y.
    virtual void paint(QPainter &painter, qreal y, qreal from, qreal visible) const = 0;
    // The same for a band painted on page after page (a page header): a
    // device that can keep what was painted repeats it.
    virtual void paintRepeated(QPainter &painter, qreal y, qreal from, qreal visible) const
    {
        paint(painter, y, from, visible);
    }
};

// A band laid out by Qt's rich text. With a page height, the band is laid
// out in pages of that height so that no line straddles two of them.
class DocumentBand : public LaidBand {
public:
    DocumentBand(const QString &html, const QString &style, qreal width, qreal pageHeight);
    ~DocumentBand() override;
    qreal height() const override;
    void paint(QPainter &painter, qreal y, qreal from, qreal visible) const override;
    void paintRepeated(QPainter &painter, qreal y, qreal from, qreal visible) const override;
    // Makes the band laid out for `html` the band for `next`, which
    // differs from it only in digits of the text (a page footer's "Page 3
    // of 12"): only the changed lines are laid out again. False, the band
    // unchanged, when they differ otherwise.
    bool renumber(const QString &html, const QString &next);

private:
    std::unique_ptr<QTextDocument> m_document;
    QImage m_device;
    quint64 m_serial; // tells the band's text from any other
};

// A band that is one table row of plain text cells, laid out once with
// markers where the row's values go; each row then only lays out its cell
// texts and paints them directly.
class CellTemplate {
public:
    // Null when the band is not such a row: `html` is the band rendered
    // with marker k (U+E000 + k) for value k.
    static std::unique_ptr<CellTemplate> make(const QString &html, const QString &style, qreal width);

    // The row laid out with its values, or null when a value needs the
    // full layout (line breaks, a cell of several lines ...).
    std::unique_ptr<LaidBand> layOut(const std::vector<QString> &values) const;

    struct Cell {
        QPointF origin; // of the cell's first line
        qreal lineWidth = 0;
        qreal lineGap = 0; // added to each line's height, as the document does
        QTextOption option;
        QString text; // with markers
        QList<QTextLayout::FormatRange> formats;
        // A text of plain letters in one font is placed and broken into
        // lines from the font's advances, without shaping: they are what
        // the layout would give (reports have no kerning nor ligatures).
        bool direct = false;
        QRawFont raw;
        QColor color; // invalid: the painter's
        qreal ascent = 0;
        qreal lineHeight = 0;
        qreal spacing = 0; // the font's letter spacing
    };

    // A cell's lines placed directly.
    struct DirectCell;

private:
    struct Laid {
        std::shared_ptr<QTextLayout> layout;
        std::shared_ptr<const DirectCell> line;
        qreal bottom = 0;
    };
    // Values repeat from row to row (dates, types, Yes and No): their
    // layouts are kept, per cell, up to a bound.
    mutable std::vector<QHash<QString, Laid>> m_laid;
    mutable int m_laidCount = 0;

    std::vector<Cell> m_cells;
    qreal m_bottom = 0; // below the lowest line
    QFont m_font;
    QImage m_device;
};

} // namespace bw::output
