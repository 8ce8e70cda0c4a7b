#pragma once

#include "output/engine/glyphsink.h"

#include <QBrush>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

namespace bw::output {

class PdfFont;
class PdfPages;

// Paints into the content of a PDF page: geometry as path operators, text
// as glyph strings of embedded fonts, images as shared objects. Device
// coordinates are dots of the device's resolution from the top left of the
// printable area. What it cannot write (gradients, patterns, fonts without
// TrueType outlines) it notes in unsupported(), for the caller to write the
// document another way.
class PdfPaintEngine : public QPaintEngine, public GlyphSink {
public:
    // `base` maps device dots to PDF points on the page.
    PdfPaintEngine(PdfPages &pages, const QTransform &base, int resolution);
    ~PdfPaintEngine() override;

    bool begin(QPaintDevice *device) override;
    bool end() override;
    void updateState(const QPaintEngineState &state) override;
    void drawRects(const QRectF *rects, int count) override;
    void drawLines(const QLineF *lines, int count) override;
    void drawPath(const QPainterPath &path) override;
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF &r, const QPixmap &pixmap, const QRectF &sr) override;
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags flags) override;
    void drawTextItem(const QPointF &p, const QTextItem &textItem) override;
    Type type() const override;

    bool drawTextLayout(const QTextLayout &layout, const QPointF &position) override;
    void drawGlyphRun(const QPointF &position, const QGlyphRun &run, QStringView text) override;
    void drawRepeatable(const QByteArray &key, const std::function<void()> &paint) override;

    // Ends the page being painted and starts the next.
    void newPage();
    QString unsupported() const { return m_unsupported; }

private:
    void startPage();
    void finishPage();
    void refuse(const QString &what);
    void takeState();
    // Brings the clip and opacity of the content up to the painter's.
    void prepare(int fillAlpha, int strokeAlpha);
    // Sets the content up for a shape of the painter's pen and (when
    // `filled`) brush; false when nothing is to be painted.
    bool startShape(bool filled, bool &fill, bool &stroke);
    bool setFill(const QBrush &brush);
    bool setStroke(const QPen &pen);
    void setFillColor(const QColor &color);
    void point(const QPointF &p);
    void pathOps(const QPainterPath &path);
    void paint(bool fill, bool stroke, bool oddEven);
    void emitText(const QList<QGlyphRun> &runs, QStringView text, const QPointF &origin, const QColor &color);
    bool textMapped(const QList<QGlyphRun> &runs, const std::vector<PdfFont *> &fonts, QStringView text);

    PdfPages &m_pages;
    QTransform m_base;
    QImage m_measure; // text items are shaped again on a device of this resolution
    QByteArray m_content;
    QString m_unsupported;

    QTransform m_matrix;
    QPen m_pen;
    QBrush m_brush;
    qreal m_opacity = 1;
    bool m_clipOn = false;
    QPainterPath m_clip; // in device dots
    bool m_clipDirty = true;

    // What the content's graphics state holds since the last restore.
    QRgb m_fillColor = 0;
    QRgb m_strokeColor = 0;
    bool m_fillKnown = false;
    bool m_strokeKnown = false;
    qreal m_lineWidth = -1;
    int m_cap = -1;
    int m_join = -1;
    QList<qreal> m_dash;
    bool m_dashKnown = false;
    int m_alpha = 255 * 256 + 255;
    // What a restore brings the opacity back to: opaque on a page, not
    // known inside a form (it is the page's where the form is drawn).
    int m_baseAlpha = 255 * 256 + 255;

    // Parts painted again and again (page headers), kept as forms.
    struct Repeat {
        int count = 0;
        QByteArray name; // of the form, once kept
    };
    QHash<QByteArray, Repeat> m_repeats;
    bool m_recording = false;

    struct Shaped {
        QList<QGlyphRun> runs;
        qreal ascent = 0;
    };
    QHash<QString, Shaped> m_shaped;
};

} // namespace bw::output
