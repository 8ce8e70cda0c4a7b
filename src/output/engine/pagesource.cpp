/*
 * Sets the page geometry of reports and drives a PageSource onto an image, a printer or another
 * paint device. Sources paint in page dots, and the painter is moved or scaled here to suit the
 * target. For a device, paintPages() completes the layout first and then paints the pages in
 * order, stopping at the first failure. printPages() is the same run with the device's own
 * newPage().
 */
#include "output/engine/pagesource.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace bw::output {

QPageLayout reportPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(12.7, 12.7, 12.7, 12.7),
                       QPageLayout::Millimeter);
}

void setUpPage(QPagedPaintDevice &device)
{
    device.setPageLayout(reportPageLayout());
}

QSizeF printableSize()
{
    // Letter less half an inch on each side, at 300 dots per inch, is 2250 by 3000 dots.
    return QSizeF(reportPageLayout().paintRectPixels(PageDpi).size());
}

QImage pageImage(PageSource &source, int index, int width)
{
    const QPageLayout page = reportPageLayout();
    const QSizeF full = page.fullRectPoints().size();
    // Letter is 612 by 792 points, so a width of 1224 gives 2 pixels per point and a height of
    // 1584.
    const qreal scale = qreal(width) / full.width(); // pixels per point
    QImage image(QSize(width, qRound(full.height() * scale)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF paint = page.paintRect(QPageLayout::Point);
    // The source paints from the corner of the printable area, so the margins are skipped first,
    // while the painter still counts in pixels.
    painter.translate(paint.left() * scale, paint.top() * scale);
    // At 2 pixels per point, one page dot is 2 * 72 / 300 = 0.48 pixels.
    const qreal dots = scale * 72.0 / PageDpi;
    painter.scale(dots, dots);
    source.paintPage(painter, index);
    return image;
}

bool printPages(PageSource &source, QPagedPaintDevice &device, QString *error, const PageProgress &progress)
{
    return paintPages(source, device, [&device] { return device.newPage(); }, error, progress);
}

bool paintPages(PageSource &source, QPaintDevice &device, const std::function<bool()> &newPage, QString *error,
                const PageProgress &progress)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Laid out first, in steps, for the page count every footer names.
    constexpr int LayoutStep = 50;
    int known = 0;
    // The test for 0 forces one pass even when the source already reports a complete layout, as
    // the default layoutComplete() does before anything is laid out.
    while (!source.layoutComplete() || known == 0) {
        const int now = source.layOutPages(known + LayoutStep);
        if (now < 0)
            return fail(source.errorString());
        // A step that adds no page either ends a complete layout, as with a report of no pages, or
        // means the source is stuck; without this test the loop would not end.
        if (now == known) {
            if (source.layoutComplete())
                break;
            return fail(QCoreApplication::translate("bw::pagesource", "The report could not be laid out beyond page %1.").arg(known));
        }
        known = now;
        if (progress && !source.layoutComplete() && !progress(known, 0))
            return fail(QString());
    }
    const int pages = source.pageCount();
    if (pages < 0)
        return fail(source.errorString());
    QPainter painter;
    if (!painter.begin(&device))
        return fail(QCoreApplication::translate("bw::pagesource", "The output device could not be opened for painting."));
    // The horizontal resolution sets the scale of both axes: a 600 dpi device gives 2 device dots
    // per page dot.
    const qreal scale = qreal(device.logicalDpiX()) / PageDpi;
    for (int i = 0; i < pages; ++i) {
        // The first page is already open once painting has begun, so a new one is started only
        // from the second on.
        if (i > 0 && !newPage()) {
            painter.end();
            return fail(QCoreApplication::translate("bw::pagesource", "A new page could not be started."));
        }
        // Saving and restoring around each page keeps the scale from multiplying and the source's
        // painter settings from reaching the next page.
        painter.save();
        painter.scale(scale, scale);
        const bool painted = source.paintPage(painter, i);
        painter.restore();
        if (!painted) {
            painter.end();
            return fail(source.errorString());
        }
        if (progress && !progress(i + 1, pages)) {
            painter.end();
            return fail(QString());
        }
    }
    // Output is finished in end(), so a run whose pages were all painted can still fail here.
    if (!painter.end())
        return fail(QCoreApplication::translate("bw::pagesource", "The output could not be completed."));
    return true;
}

} // namespace bw::output
