/*
 * Turns QPainter's calls into PDF operators gathered in m_content, which goes to PdfPages when a
 * page ends. updateState() only stores the painter's pen, brush, transform and clip; a drawing
 * call then brings the content up to them through prepare(), setFill() and setStroke(), which skip
 * what the content already holds. Geometry is mapped by m_matrix to device dots before it is
 * written, and the base matrix at the head of the page turns dots into points. prepare() has to
 * come before colours and pen are set, because it may restore the graphics state and forget them.
 * What cannot be written is recorded by refuse() and left out.
 */
#include "output/writers/pdf/pdfpaintengine.h"

#include "output/writers/pdf/pdffile.h"
#include "output/writers/pdf/pdffonts.h"
#include "output/writers/pdf/pdfpages.h"

#include <QCoreApplication>
#include <QPixmap>

#include <cmath>

namespace bw::output {

namespace {

// Fill and stroke opacity packed as fill * 256 + stroke, both at 255: 65535.
constexpr int Opaque = 255 * 256 + 255;
// Parts painted again kept as forms, at most.
constexpr int KeptRepeats = 512;

QPaintEngine::PaintEngineFeatures features()
{
    return QPaintEngine::PaintEngineFeatures(QPaintEngine::AllFeatures) & ~QPaintEngine::PorterDuff
           & ~QPaintEngine::PerspectiveTransform & ~QPaintEngine::ObjectBoundingModeGradients
           & ~QPaintEngine::LinearGradientFill & ~QPaintEngine::RadialGradientFill
           & ~QPaintEngine::ConicalGradientFill & ~QPaintEngine::BlendModes & ~QPaintEngine::RasterOpModes;
}

// Five elements are what addRect() makes: a move and four lines. A rectangle that is rotated or
// starts at another corner does not compare equal, and the caller then takes the general path
// intersection. `rect` is left alone on false.
bool isRect(const QPainterPath &path, QRectF *rect)
{
    if (path.elementCount() != 5)
        return false;
    QPainterPath plain;
    plain.addRect(path.boundingRect());
    if (!(plain == path))
        return false;
    *rect = path.boundingRect();
    return true;
}

// Equal components need a single gray number, so the operator differs: " g" or " rg" for fills, "
// G" or " RG" for strokes. Alpha is not written here; it goes through prepare().
void appendColor(QByteArray &out, const QColor &color, const char *gray, const char *rgb)
{
    if (color.red() == color.green() && color.green() == color.blue()) {
        appendNumber(out, color.redF(), 3);
        out += gray;
        return;
    }
    appendNumber(out, color.redF(), 3);
    out += ' ';
    appendNumber(out, color.greenF(), 3);
    out += ' ';
    appendNumber(out, color.blueF(), 3);
    out += rgb;
}

} // namespace

PdfPaintEngine::PdfPaintEngine(PdfPages &pages, const QTransform &base, int resolution)
    : QPaintEngine(features())
    , m_pages(pages)
    , m_base(base)
    , m_measure(1, 1, QImage::Format_ARGB32)
{
    // The image is there for its resolution, not its pixels: 600 dots per inch is 600 / 0.0254,
    // rounded to 23622 dots per metre.
    const int dotsPerMeter = qRound(resolution / 0.0254);
    m_measure.setDotsPerMeterX(dotsPerMeter);
    m_measure.setDotsPerMeterY(dotsPerMeter);
}

PdfPaintEngine::~PdfPaintEngine() = default;

QPaintEngine::Type PdfPaintEngine::type() const
{
    return Type(User + 1);
}

bool PdfPaintEngine::begin(QPaintDevice *)
{
    startPage();
    return true;
}

bool PdfPaintEngine::end()
{
    finishPage();
    return true;
}

void PdfPaintEngine::newPage()
{
    finishPage();
    startPage();
}

void PdfPaintEngine::startPage()
{
    m_content.clear();
    m_content.reserve(64 * 1024);
    // The base matrix stands before the first q, so the restores in prepare() leave it in force.
    appendMatrix(m_content, m_base);
    m_content += " cm\nq\n";
    // Makes the first drawing call run the restore in prepare(), which also forgets the colours,
    // pen and opacity known from the page before.
    m_clipDirty = true;
}

void PdfPaintEngine::finishPage()
{
    // Closes the q of startPage(), or the one prepare() opened last; each "Q q" there keeps the
    // count even.
    m_content += "Q\n";
    m_pages.finishPage(std::move(m_content));
    m_content = QByteArray();
}

void PdfPaintEngine::refuse(const QString &what)
{
    // The first reason is the one kept; later ones do not replace it.
    if (m_unsupported.isEmpty())
        m_unsupported = what;
}

// The transform is taken before the clip because the clip path is mapped through it here. From
// then on m_clip is in device dots, and a later change of transform does not move it.
void PdfPaintEngine::updateState(const QPaintEngineState &state)
{
    const DirtyFlags flags = state.state();
    if (flags & DirtyTransform)
        m_matrix = state.transform();
    if (flags & DirtyPen)
        m_pen = state.pen();
    if (flags & DirtyBrush)
        m_brush = state.brush();
    if (flags & DirtyOpacity)
        m_opacity = state.opacity();
    if (flags & DirtyClipEnabled) {
        m_clipOn = state.isClipEnabled();
        m_clipDirty = true;
    }
    if (flags & (DirtyClipRegion | DirtyClipPath)) {
        QPainterPath path;
        if (flags & DirtyClipPath) {
            path = state.clipPath();
        } else {
            path.addRegion(state.clipRegion());
        }
        path = m_matrix.map(path);
        const Qt::ClipOperation op = state.clipOperation();
        QRectF a;
        QRectF b;
        // NoClip drops the path and switches clipping off. With clipping off, a new path replaces
        // the old one whatever the operation, as there is no clip in force to combine it with.
        if (op == Qt::NoClip) {
            m_clip = QPainterPath();
            m_clipOn = false;
        } else if (op == Qt::ReplaceClip || !m_clipOn) {
            m_clip = path;
            m_clipOn = true;
        } else if (op == Qt::IntersectClip) {
            // Two upright rectangles are intersected by their numbers, which keeps the clip a
            // plain rectangle that the next call can recognise too. Disjoint ones leave an empty
            // path, which prepare() writes as a clip of no size.
            if (isRect(m_clip, &a) && isRect(path, &b)) {
                m_clip = QPainterPath();
                m_clip.addRect(a.intersected(b));
            } else {
                m_clip = m_clip.intersected(path);
            }
        } else {
            m_clip = m_clip.united(path);
        }
        m_clipDirty = true;
    }
}

void PdfPaintEngine::prepare(int fillAlpha, int strokeAlpha)
{
    if (m_clipDirty) {
        // The clip can only shrink within a saved state: the state is
        // restored to the page's and the clip set anew.
        m_content += "Q q\n";
        // The restore took all of this back to the page's values, so none of it may be skipped as
        // already set. -1 matches no real width, cap or join.
        m_fillKnown = m_strokeKnown = m_dashKnown = false;
        m_lineWidth = -1;
        m_cap = m_join = -1;
        m_alpha = m_baseAlpha;
        if (m_clipOn) {
            if (m_clip.isEmpty())
                m_content += "0 0 0 0 re";
            else
                pathOps(m_clip);
            // W takes the path as the clip and n ends it without painting; the star selects the
            // even-odd rule.
            m_content += m_clip.fillRule() == Qt::WindingFill ? " W n\n" : " W* n\n";
        }
        m_clipDirty = false;
    }
    // Compared after the clip, since the restore has also undone any opacity set before it.
    const int alpha = fillAlpha * 256 + strokeAlpha;
    if (alpha != m_alpha) {
        m_content += "/" + m_pages.opacityName(fillAlpha, strokeAlpha) + " gs\n";
        m_alpha = alpha;
    }
}

void PdfPaintEngine::setFillColor(const QColor &color)
{
    // rgb() leaves out the colour's alpha, so a change of opacity alone does not write the colour
    // again.
    const QRgb rgb = color.rgb();
    if (m_fillKnown && rgb == m_fillColor)
        return;
    appendColor(m_content, color, " g\n", " rg\n");
    m_fillColor = rgb;
    m_fillKnown = true;
}

bool PdfPaintEngine::setFill(const QBrush &brush)
{
    if (brush.style() == Qt::NoBrush)
        return false;
    if (brush.style() != Qt::SolidPattern) {
        refuse(QCoreApplication::translate("bw::pdfpaintengine", "a fill of style %1").arg(int(brush.style())));
        return false;
    }
    setFillColor(brush.color());
    return true;
}

bool PdfPaintEngine::setStroke(const QPen &pen)
{
    if (pen.style() == Qt::NoPen)
        return false;
    if (pen.brush().style() != Qt::SolidPattern) {
        refuse(QCoreApplication::translate("bw::pdfpaintengine", "a line of brush style %1").arg(int(pen.brush().style())));
        return false;
    }
    const QColor color = pen.color();
    if (!m_strokeKnown || color.rgb() != m_strokeColor) {
        appendColor(m_content, color, " G\n", " RG\n");
        m_strokeColor = color.rgb();
        m_strokeKnown = true;
    }
    // Coordinates are written in device dots, so the pen is scaled to match: a scale of 2 by 2 has
    // determinant 4 and turns a width of 3 into 6. Unequal scales give their geometric mean. A
    // cosmetic pen is not scaled, and its width of 0 becomes one dot.
    qreal width = pen.widthF();
    if (pen.isCosmetic())
        width = width > 0 ? width : 1;
    else
        width *= std::sqrt(std::abs(m_matrix.determinant()));
    if (width != m_lineWidth) {
        appendNumber(m_content, width);
        m_content += " w\n";
        m_lineWidth = width;
    }
    // PDF numbers caps 0 for butt, 1 for round and 2 for square, and joins 0 for miter, 1 for
    // round and 2 for bevel.
    const int cap = pen.capStyle() == Qt::RoundCap ? 1 : pen.capStyle() == Qt::SquareCap ? 2 : 0;
    if (cap != m_cap) {
        m_content += QByteArray::number(cap) + " J\n";
        m_cap = cap;
    }
    const int join = pen.joinStyle() == Qt::RoundJoin ? 1 : pen.joinStyle() == Qt::BevelJoin ? 2 : 0;
    if (join != m_join) {
        m_content += QByteArray::number(join) + " j\n";
        m_join = join;
    }
    // Qt counts dashes in pen widths, the content in dots. The offset is put last, so that pattern
    // and offset compare as one list: width 2, pattern 4 2 and offset 1 make 8 4 2, written "[8 4
    // ] 2 d". A solid line has an empty list and gives "[] 0 d".
    QList<qreal> dash;
    if (pen.style() != Qt::SolidLine) {
        const qreal unit = width > 0 ? width : 1;
        for (qreal v : pen.dashPattern())
            dash.append(v * unit);
        dash.append(pen.dashOffset() * unit);
    }
    if (!m_dashKnown || dash != m_dash) {
        m_content += '[';
        for (qsizetype i = 0; i + 1 < dash.size(); ++i) {
            appendNumber(m_content, dash[i]);
            m_content += ' ';
        }
        m_content += "] ";
        appendNumber(m_content, dash.isEmpty() ? 0 : dash.back());
        m_content += " d\n";
        m_dash = dash;
        m_dashKnown = true;
    }
    return true;
}

void PdfPaintEngine::point(const QPointF &p)
{
    appendNumber(m_content, p.x());
    m_content += ' ';
    appendNumber(m_content, p.y());
    m_content += ' ';
}

// Writes the path's outline without painting it; the caller adds the clip or paint operator.
// Points are written as they are, so the path must be in device dots already.
void PdfPaintEngine::pathOps(const QPainterPath &path)
{
    QPointF start;
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            // A subpath that returns to its start is closed, so that a stroke joins there instead
            // of ending in two caps.
            if (i > 0 && last == start)
                m_content += "h ";
            start = last = e;
            point(e);
            m_content += "m ";
        } else if (e.isLineTo()) {
            last = e;
            point(e);
            m_content += "l ";
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            point(e);
            // A curve takes three elements, two control points and the end, hence the skip of two
            // more below.
            point(path.elementAt(i + 1));
            last = path.elementAt(i + 2);
            point(last);
            m_content += "c ";
            i += 2;
        }
    }
    if (path.elementCount() > 1 && last == start)
        m_content += "h ";
}

// Callers have made sure that at least one of the two is wanted: with neither, this strokes.
void PdfPaintEngine::paint(bool fill, bool stroke, bool oddEven)
{
    if (fill && stroke)
        m_content += oddEven ? "B*\n" : "B\n";
    else if (fill)
        m_content += oddEven ? "f*\n" : "f\n";
    else
        m_content += "S\n";
}

bool PdfPaintEngine::startShape(bool filled, bool &fill, bool &stroke)
{
    fill = filled && m_brush.style() != Qt::NoBrush;
    stroke = m_pen.style() != Qt::NoPen;
    if (!fill && !stroke)
        return false;
    // Comes before the colours, which a restore in prepare() would undo. The painter's opacity
    // multiplies each alpha: 128 at 0.5 gives 64. If either fill or stroke is then refused, the
    // other is still painted.
    prepare(qRound(m_brush.color().alpha() * m_opacity), qRound(m_pen.color().alpha() * m_opacity));
    fill = fill && setFill(m_brush);
    stroke = setStroke(m_pen);
    return fill || stroke;
}

void PdfPaintEngine::drawRects(const QRectF *rects, int count)
{
    bool fill = false;
    bool stroke = false;
    if (!startShape(true, fill, stroke))
        return;
    for (int i = 0; i < count; ++i) {
        // Without rotation or shear the mapped rectangle stays upright and fits the re operator;
        // otherwise its four corners are written as a closed path. All rectangles share one path
        // and one paint operator.
        if (m_matrix.type() <= QTransform::TxScale) {
            const QRectF r = m_matrix.mapRect(rects[i]);
            point(r.topLeft());
            appendNumber(m_content, r.width());
            m_content += ' ';
            appendNumber(m_content, r.height());
            m_content += " re ";
        } else {
            const QPolygonF corners = m_matrix.map(QPolygonF(rects[i]));
            for (int k = 0; k < 4; ++k) {
                point(corners[k]);
                m_content += k ? "l " : "m ";
            }
            m_content += "h ";
        }
    }
    paint(fill, stroke, false);
}

void PdfPaintEngine::drawLines(const QLineF *lines, int count)
{
    if (m_pen.style() == Qt::NoPen)
        return;
    // Lines have no fill, so the fill opacity in force is asked for again, which avoids a new
    // graphics state for its sake. A negative m_alpha means it is not known, and 255 is used.
    prepare(m_alpha < 0 ? 255 : m_alpha / 256, qRound(m_pen.color().alpha() * m_opacity));
    if (!setStroke(m_pen))
        return;
    for (int i = 0; i < count; ++i) {
        point(m_matrix.map(lines[i].p1()));
        m_content += "m ";
        point(m_matrix.map(lines[i].p2()));
        m_content += "l ";
    }
    m_content += "S\n";
}

void PdfPaintEngine::drawPath(const QPainterPath &path)
{
    bool fill = false;
    bool stroke = false;
    if (path.isEmpty() || !startShape(true, fill, stroke))
        return;
    pathOps(m_matrix.map(path));
    paint(fill, stroke, path.fillRule() == Qt::OddEvenFill);
}

void PdfPaintEngine::drawPolygon(const QPointF *points, int count, PolygonDrawMode mode)
{
    if (count < 2)
        return;
    const bool polyline = mode == PolylineMode;
    bool fill = false;
    bool stroke = false;
    if (!startShape(!polyline, fill, stroke))
        return;
    for (int i = 0; i < count; ++i) {
        point(m_matrix.map(points[i]));
        m_content += i ? "l " : "m ";
    }
    // A polyline stays open and startShape() was told not to fill it.
    if (!polyline)
        m_content += "h ";
    paint(fill, stroke, mode == OddEvenMode);
}

void PdfPaintEngine::drawPixmap(const QRectF &r, const QPixmap &pixmap, const QRectF &sr)
{
    drawImage(r, pixmap.toImage(), sr, Qt::AutoColor);
}

void PdfPaintEngine::drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags)
{
    if (image.isNull() || r.isEmpty())
        return;
    const bool whole = sr.toAlignedRect() == image.rect();
    const QImage part = whole ? image : image.copy(sr.toAlignedRect());
    if (part.isNull())
        return;
    // The cache key names the whole image, so drawing it again finds the stored object. A cut-out
    // is passed with 0 and written each time.
    const QByteArray name = m_pages.imageName(part, whole ? image.cacheKey() : 0);
    const int alpha = qRound(255 * m_opacity);
    prepare(alpha, alpha);
    m_content += "q ";
    // PDF draws an image in the unit square with its first row at y = 1. For a target at 10, 20 of
    // size 30 by 40, the point 0, 1 lands on 10, 60 - 40 = 20, the top left corner. The
    // surrounding q and Q undo the matrix.
    appendMatrix(m_content, QTransform(r.width(), 0, 0, -r.height(), r.x(), r.y() + r.height()) * m_matrix);
    m_content += " cm /" + name + " Do Q\n";
}

// The first call with a key paints into the page, the second records a form and draws it, and
// later ones just draw the form. Only transform and clip are added to the key, so `key` itself
// must cover whatever else the painting depends on.
void PdfPaintEngine::drawRepeatable(const QByteArray &key, const std::function<void()> &paint)
{
    takeState();
    // Inside a form, nested parts are painted straight into it. This also keeps `repeat` below
    // valid, as nothing is inserted into the hash meanwhile.
    if (m_recording) {
        paint();
        return;
    }
    // Kept for the transform and clip it was painted in.
    QByteArray full = key + '|';
    appendMatrix(full, m_matrix);
    if (m_clipOn) {
        const QRectF box = m_clip.boundingRect();
        for (qreal v : {box.x(), box.y(), box.width(), box.height(), qreal(m_clip.elementCount())}) {
            full += ' ';
            appendNumber(full, v);
        }
    }
    // Entries without a form go first: losing them costs a count, while a form is already in the
    // file.
    if (m_repeats.size() > KeptRepeats) {
        for (auto it = m_repeats.begin(); it != m_repeats.end();)
            it = it->name.isEmpty() ? m_repeats.erase(it) : std::next(it);
        if (m_repeats.size() > KeptRepeats) {
            paint();
            return;
        }
    }
    Repeat &repeat = m_repeats[full];
    ++repeat.count;
    // What is painted once stays in the page; from the second time it is
    // a form the pages draw.
    if (repeat.name.isEmpty() && repeat.count < 2) {
        paint();
        return;
    }
    prepare(m_alpha / 256, m_alpha % 256);
    if (repeat.name.isEmpty()) {
        QByteArray page = std::move(m_content);
        // This q is the one that the first "Q q" of prepare() closes. The marked clip makes the
        // form write its own clip, colours and pen, and relying on nothing from the page is what
        // lets it be drawn on other pages. The base matrix is not repeated, since the page's
        // applies where the form is drawn.
        m_content = "q\n";
        m_recording = true;
        m_baseAlpha = -1;
        m_alpha = -1;
        m_clipDirty = true;
        paint();
        m_content += "Q\n";
        repeat.name = m_pages.formName(m_content);
        m_content = std::move(page);
        m_recording = false;
        m_baseAlpha = Opaque;
    }
    m_content += "/" + repeat.name + " Do\n";
    // The form leaves the page's state as it was; the painter's may differ.
    m_clipDirty = true;
}

void PdfPaintEngine::takeState()
{
    // The painter hands its state over before each of its own drawing
    // calls only.
    if (state && state->state())
        updateState(*state);
}

} // namespace bw::output
