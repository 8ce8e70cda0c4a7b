#include "output/engine/pagesource.h"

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
    return QSizeF(reportPageLayout().paintRectPixels(PageDpi).size());
}

bool printPages(PageSource &source, QPagedPaintDevice &device, QString *error, const PageProgress &progress)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const int pages = source.pageCount();
    if (pages < 0)
        return fail(source.errorString());
    QPainter painter;
    if (!painter.begin(&device))
        return fail(QStringLiteral("The output device could not be opened for painting."));
    const qreal scale = qreal(device.logicalDpiX()) / PageDpi;
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !device.newPage()) {
            painter.end();
            return fail(QStringLiteral("A new page could not be started."));
        }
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
    if (!painter.end())
        return fail(QStringLiteral("The output could not be completed."));
    return true;
}

} // namespace bw::output
