/*
 * Finds the glyph sink behind a painter by casting its paint engine, tried only for engines of
 * type User or above.
 */
#include "output/engine/glyphsink.h"

#include <QPaintEngine>
#include <QPainter>

namespace bw::output {

GlyphSink *glyphSinkOf(QPainter &painter)
{
    QPaintEngine *engine = painter.paintEngine();
    return engine && engine->type() >= QPaintEngine::User ? dynamic_cast<GlyphSink *>(engine) : nullptr;
}

} // namespace bw::output
