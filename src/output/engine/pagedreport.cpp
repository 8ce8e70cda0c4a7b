/*
 * Renders a report's mustache templates to HTML and paints the result through QTextDocument, page
 * by page. render() has to succeed first, since it fills the body HTML that layout() breaks into
 * pages on the first call of pageCount() or paintPage(). The header and footer are measured once,
 * and the height they leave is the body height of every page. Their text is rendered anew for each
 * page, as it can hold the page number.
 */
#include "output/engine/pagedreport.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>

namespace bw::output {

namespace mu = kainjow::mustache;

namespace {

// Parses one template and, on a syntax error, names the part in the message along with the
// library's own text. `out` is set in either case, so only the result tells whether it can be
// rendered.
bool compile(const QString &text, const char *part, std::unique_ptr<mu::mustache> &out,
             QString *error)
{
    out = std::make_unique<mu::mustache>(utf8(text));
    if (out->is_valid())
        return true;
    if (error)
        *error = QStringLiteral("The %1 of the report layout is malformed: %2")
                     .arg(QString::fromLatin1(part),
                          QString::fromStdString(out->error_message()));
    return false;
}

} // namespace

PagedReport::PagedReport(ReportLayout layout, ReportData data)
    : m_layout(std::move(layout))
    , m_data(std::move(data))
{
}

PagedReport::~PagedReport() = default;

bool PagedReport::render(QString *error)
{
    std::unique_ptr<mu::mustache> body;
    std::unique_ptr<mu::mustache> header;
    std::unique_ptr<mu::mustache> footer;
    // The header and footer are compiled here just to report their syntax errors before any page
    // is painted; pageHtml() parses them again for each page.
    if (!compile(m_layout.body, "body", body, error)
        || !compile(m_layout.pageHeader, "page header", header, error)
        || !compile(m_layout.pageFooter, "page footer", footer, error))
        return false;
    m_bodyHtml = QString::fromStdString(body->render(m_data.body()));
    // Checked a second time because rendering can raise an error that parsing did not find.
    if (!body->error_message().empty()) {
        if (error)
            *error = QStringLiteral("The body of the report layout could not be rendered: %1")
                         .arg(QString::fromStdString(body->error_message()));
        return false;
    }
    return true;
}

std::unique_ptr<QTextDocument> PagedReport::makeDocument(const QString &html, qreal pageHeight) const
{
    auto document = std::make_unique<QTextDocument>();
    // Text is measured against the page-dot image, so a font size in points takes the same room
    // here as when painted. The cast is needed because this method is const and setPaintDevice()
    // takes a non-const pointer.
    document->documentLayout()->setPaintDevice(const_cast<QImage *>(&m_device));
    document->setDocumentMargin(0);
    // A default style sheet affects only HTML set after it, so it has to come before setHtml().
    document->setDefaultStyleSheet(m_layout.style);
    // The page size is set before the content so that it is laid out once.
    if (pageHeight > 0)
        document->setPageSize(QSizeF(m_paintRect.width(), pageHeight));
    else
        document->setTextWidth(m_paintRect.width());
    document->setHtml(html);
    return document;
}

QString PagedReport::pageHtml(const std::string &part, int page, int pages) const
{
    mu::mustache tmpl(part);
    return QString::fromStdString(tmpl.render(m_data.page(page, pages)));
}

void PagedReport::layout()
{
    m_device = QImage(1, 1, QImage::Format_ARGB32);
    // 300 / 0.0254 rounds to 11811 dots per metre, which gives the image a resolution of 300 dpi.
    const int dotsPerMeter = qRound(PageDpi / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
    m_paintRect = QRectF(QPointF(0, 0), printableSize());
    const std::string header = utf8(m_layout.pageHeader);
    const std::string footer = utf8(m_layout.pageFooter);
    // Measured with a wide page number so that later pages fit as well.
    m_headerHeight = m_layout.pageHeader.trimmed().isEmpty() ? 0 : makeDocument(pageHtml(header, 9999, 9999))->size().height();
    m_footerHeight = m_layout.pageFooter.trimmed().isEmpty() ? 0 : makeDocument(pageHtml(footer, 9999, 9999))->size().height();
    // One percent of the printable height, 30 dots of 3000, is added only to a part that is
    // present, so a layout with neither part gives the body the full page.
    const qreal gap = m_paintRect.height() * 0.01;
    if (m_headerHeight > 0)
        m_headerHeight += gap;
    if (m_footerHeight > 0)
        m_footerHeight += gap;
    // A header and footer taking the whole page leave the body a third.
    const qreal minimumBody = m_paintRect.height() / 3;
    if (m_paintRect.height() - m_headerHeight - m_footerHeight < minimumBody) {
        // Both parts shrink by the same factor. With 3000 dots, a header of 1800 and a footer of
        // 700 leave 500, less than the minimum of 1000, so the scale is 2000 / 2500 = 0.8 and they
        // become 1440 and 560.
        const qreal scale = (m_paintRect.height() - minimumBody) / (m_headerHeight + m_footerHeight);
        m_headerHeight *= scale;
        m_footerHeight *= scale;
    }
    m_body = makeDocument(m_bodyHtml, m_paintRect.height() - m_headerHeight - m_footerHeight);
}

int PagedReport::pageCount()
{
    if (!m_body)
        layout();
    return m_body->pageCount();
}

bool PagedReport::paintPage(QPainter &painter, int index)
{
    if (!m_body)
        layout();
    const int pages = pageCount();
    const qreal bodyHeight = m_body->pageSize().height();
    const auto paintPart = [&](const QString &part, qreal top, qreal height) {
        if (part.trimmed().isEmpty() || height <= 0)
            return;
        auto document = makeDocument(pageHtml(utf8(part), index + 1, pages));
        painter.save();
        painter.translate(0, top);
        const QRectF clip(0, 0, m_paintRect.width(), height);
        // The clip cuts off what does not fit, so a part that layout() scaled down cannot run into
        // the body.
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        document->documentLayout()->draw(&painter, context);
        painter.restore();
    };
    paintPart(m_layout.pageHeader, 0, m_headerHeight);

    painter.save();
    painter.translate(0, m_headerHeight);
    painter.setClipRect(QRectF(0, 0, m_paintRect.width(), bodyHeight));
    // The body is one tall document, and moving it up brings the wanted page under the clip set
    // just before. With a body height of 2000, index 2 shows the document from 4000 to 6000. The
    // clip has to be set before this move, while context.clip below is in document coordinates.
    painter.translate(0, -index * bodyHeight);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, index * bodyHeight, m_paintRect.width(), bodyHeight);
    m_body->documentLayout()->draw(&painter, context);
    painter.restore();

    paintPart(m_layout.pageFooter, m_paintRect.height() - m_footerHeight, m_footerHeight);
    return true;
}

} // namespace bw::output
