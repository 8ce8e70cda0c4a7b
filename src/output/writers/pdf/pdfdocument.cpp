/*
 * Joins the parts of a PDF under one paint device: PdfPages takes the output, PdfPaintEngine
 * paints onto those pages through a dot-to-point transform, and the other calls mostly pass
 * through to these two.
 */
#include "output/writers/pdf/pdfdocument.h"

#include "output/writers/pdf/pdfpages.h"
#include "output/writers/pdf/pdfpaintengine.h"

#include <climits>

namespace bw::output {

PdfDocument::PdfDocument(QIODevice *out, const QPageLayout &layout, int resolution)
    : m_layout(layout)
    , m_resolution(resolution)
{
    const QRectF page = layout.fullRectPoints();
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    m_pages = std::make_unique<PdfPages>(out, page.size());
    // At 600 dots per inch a dot is 0.12 points. On a page 842 points high with left and top
    // margins of 36, dot (0, 0) lands at (36, 806).
    const qreal points = 72.0 / resolution;
    // Dots from the top left of the printable area to PDF points from the
    // bottom left of the page.
    const QTransform base(points, 0, 0, -points, paint.left(), page.height() - paint.top());
    // Made after m_pages, which it is built on, and, as the later member, destroyed before it.
    m_engine = std::make_unique<PdfPaintEngine>(*m_pages, base, resolution);
}

// Defined here, where the two classes held by unique_ptr are complete.
PdfDocument::~PdfDocument() = default;

bool PdfDocument::newPage()
{
    if (!m_engine->unsupported().isEmpty() || m_pages->failed())
        return false;
    m_engine->newPage();
    return true;
}

bool PdfDocument::finish(const QString &title, const QString &creator)
{
    return m_pages->finish(title, creator);
}

QString PdfDocument::unsupported() const
{
    return m_engine->unsupported();
}

QPaintEngine *PdfDocument::paintEngine() const
{
    return m_engine.get();
}

// Sizes in dots and in millimetres both describe the printable area, matching the origin.
int PdfDocument::metric(PaintDeviceMetric metric) const
{
    const QRect dots = m_layout.paintRectPixels(m_resolution);
    const QRectF mm = m_layout.paintRect(QPageLayout::Millimeter);
    switch (metric) {
    case PdmWidth:
        return dots.width();
    case PdmHeight:
        return dots.height();
    case PdmWidthMM:
        return qRound(mm.width());
    case PdmHeightMM:
        return qRound(mm.height());
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_resolution;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

} // namespace bw::output
