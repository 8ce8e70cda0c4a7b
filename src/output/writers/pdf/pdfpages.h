#pragma once

#include "output/writers/pdf/pdffile.h"
#include "output/writers/pdf/pdffonts.h"

#include <QHash>
#include <QSizeF>
#include <QThreadPool>

#include <memory>
#include <vector>

class QImage;

namespace bw::output {

struct PdfPendingPage;

// The document level of a PDF being written: pages streamed to the file as
// they are finished (each compressed on a worker while the next one is
// painted), the images and fonts they share, and the trailer.
class PdfPages {
public:
    PdfPages(QIODevice *out, const QSizeF &pagePoints);
    ~PdfPages();

    PdfFonts &fonts() { return m_fonts; }
    // The resource name of an image, written the first time it is used;
    // `key` names images drawn again (0: not kept).
    QByteArray imageName(const QImage &image, qint64 key);
    // The resource name of a form of this content, written at once.
    QByteArray formName(const QByteArray &content);
    // The resource name of a graphics state with these opacities (0-255).
    QByteArray opacityName(int fill, int stroke);
    // Hands a page's content over; it is written once compressed.
    void finishPage(QByteArray content);
    bool finish(const QString &title, const QString &creator);
    bool failed() const { return m_file.failed(); }

private:
    void writePending();

    PdfFile m_file;
    PdfFonts m_fonts;
    QSizeF m_size;
    int m_pagesId;
    int m_resourcesId;
    std::vector<int> m_kids;
    QHash<qint64, QByteArray> m_images;
    QByteArray m_imageResources;
    int m_imageCount = 0;
    int m_formCount = 0;
    QHash<int, QByteArray> m_opacities;
    QByteArray m_opacityResources;
    std::shared_ptr<PdfPendingPage> m_pending;
    QThreadPool m_worker;
};

} // namespace bw::output
