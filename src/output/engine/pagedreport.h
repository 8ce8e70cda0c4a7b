#pragma once

#include "output/engine/pagesource.h"
#include "output/engine/reportdata.h"
#include "output/engine/reportlayout.h"

#include <QRectF>
#include <QString>

#include <memory>

#include <QImage>

class QPainter;
class QTextDocument;

namespace bw::output {

// A layout rendered over its data and laid out page by page for one paint
// device: the body flows over the pages (table headings repeated on each),
// the page header and footer are rendered again for every page with its
// number and the page count.
class PagedReport : public PageSource {
public:
    PagedReport(ReportLayout layout, ReportData data);
    ~PagedReport() override;
    PagedReport(const PagedReport &) = delete;
    PagedReport &operator=(const PagedReport &) = delete;

    // Renders the templates; false with a message when a template is
    // malformed.
    bool render(QString *error);
    int pageCount() override;
    bool paintPage(QPainter &painter, int index) override;
    QString errorString() const override { return m_error; }

    QString bodyHtml() const { return m_bodyHtml; }

private:
    QString pageHtml(const std::string &part, int page, int pages) const;
    std::unique_ptr<QTextDocument> makeDocument(const QString &html, qreal pageHeight = 0) const;

    ReportLayout m_layout;
    ReportData m_data;
    QString m_bodyHtml;
    std::unique_ptr<QTextDocument> m_body;
    void layout();

    QImage m_device; // page dots, for text measured as it is painted
    QString m_error;
    QRectF m_paintRect;
    qreal m_headerHeight = 0;
    qreal m_footerHeight = 0;
};

} // namespace bw::output
