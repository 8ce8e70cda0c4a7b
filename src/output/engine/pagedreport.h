#pragma once

#include "output/engine/reportdata.h"
#include "output/engine/reportlayout.h"

#include <QRectF>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace bw::output {

// A layout rendered over its data and laid out page by page for one paint
// device: the body flows over the pages (table headings repeated on each),
// the page header and footer are rendered again for every page with its
// number and the page count.
class PagedReport {
public:
    PagedReport(ReportLayout layout, ReportData data);
    ~PagedReport();
    PagedReport(const PagedReport &) = delete;
    PagedReport &operator=(const PagedReport &) = delete;

    // Renders the templates; false with a message when a template is
    // malformed.
    bool render(QString *error);
    // Lays the report out for the device's page size and resolution.
    void layoutFor(QPagedPaintDevice *device);
    int pageCount() const;
    // Paints page `index` (0-based) with the painter's origin at the top
    // left of the page's printable area.
    void paintPage(QPainter &painter, int index) const;
    // Paints every page, starting a new one on the device between them.
    bool print(QPagedPaintDevice *device, QString *error);

    QString bodyHtml() const { return m_bodyHtml; }

private:
    QString pageHtml(const std::string &part, int page, int pages) const;
    std::unique_ptr<QTextDocument> makeDocument(const QString &html, qreal pageHeight = 0) const;

    ReportLayout m_layout;
    ReportData m_data;
    QString m_bodyHtml;
    std::unique_ptr<QTextDocument> m_body;
    QPagedPaintDevice *m_device = nullptr;
    QRectF m_paintRect;
    qreal m_headerHeight = 0;
    qreal m_footerHeight = 0;
};

} // namespace bw::output
