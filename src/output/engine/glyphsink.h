#pragma once

#include <QByteArray>
#include <QPointF>
#include <QStringView>

#include <functional>

class QGlyphRun;
class QPainter;
class QTextLayout;

namespace bw::output {

// A paint engine that takes laid-out text as it is, glyphs and positions,
// instead of having every text item shaped once more (a PDF writer). The
// bands paint their cells through it when the painter has one.
class GlyphSink {
public:
    virtual ~GlyphSink() = default;
    // Paints the layout at `position` with the painter's state, as
    // QTextLayout::draw would; false (nothing painted) when the layout has
    // formats the sink leaves to the painter.
    virtual bool drawTextLayout(const QTextLayout &layout, const QPointF &position) = 0;
    // Paints glyphs placed for `text` (one glyph per character, in order)
    // in the painter's pen.
    virtual void drawGlyphRun(const QPointF &position, const QGlyphRun &run, QStringView text) = 0;
    // Paints what `paint` paints with the painter; what is painted again
    // under the same key, in the same state, the sink may repeat from what
    // it kept instead.
    virtual void drawRepeatable(const QByteArray &key, const std::function<void()> &paint) = 0;
};

// The painter's glyph sink, or null.
GlyphSink *glyphSinkOf(QPainter &painter);

} // namespace bw::output
