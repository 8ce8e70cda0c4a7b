#pragma once

#include <QImage>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace bw::output {

// Every report is laid out in dots of this resolution and scaled to the
// device it is painted on, so that the preview, the printer and a PDF file
// break pages in the same places.
constexpr int PageDpi = 300;

// The one page set-up of report output: US Letter, portrait, half-inch
// margins.
QPageLayout reportPageLayout();
// Gives a printer or PDF writer that page set-up.
void setUpPage(QPagedPaintDevice &device);
// The printable area in page dots.
QSizeF printableSize();

// Pages of a report, however they are produced. Errors are kept for
// errorString(); a page source never shows a message itself.
class PageSource {
public:
    virtual ~PageSource() = default;

    // Lays out every page and returns the count; -1 when the report could
    // not be laid out.
    virtual int pageCount() = 0;
    // Lays out at least `wanted` pages when the report has that many and
    // returns how many are known so far (-1 on failure). The preview uses
    // it to show the first pages before the last are laid out.
    virtual int layOutPages(int wanted) { return pageCount() < 0 ? -1 : qMin(wanted, pageCount()); }
    // True once every page is laid out.
    virtual bool layoutComplete() const { return true; }
    // Paints page `index` (0-based). The painter's origin is the top left
    // of the printable area and one unit is one dot of PageDpi.
    virtual bool paintPage(QPainter &painter, int index) = 0;
    virtual QString errorString() const = 0;
};

// Page `index` painted on a white image `width` pixels wide, margins
// included, for a preview; any thread.
QImage pageImage(PageSource &source, int index, int width);

// Called while the pages are laid out (done: pages laid out so far, pages:
// 0) and after each page painted (done, page count); false asks to stop.
using PageProgress = std::function<bool(int done, int pages)>;

// Paints every page on the device, one after the other, scaled from page
// dots to the device. False with the reason when a page could not be
// painted or the progress asked to stop (the reason is then empty).
bool printPages(PageSource &source, QPagedPaintDevice &device, QString *error,
                const PageProgress &progress = {});
// The same on any paint device, `newPage` starting each page after the
// first (false: the device cannot go on).
bool paintPages(PageSource &source, QPaintDevice &device, const std::function<bool()> &newPage, QString *error,
                const PageProgress &progress = {});

} // namespace bw::output
