/*
 * Collects the objects that pages share and writes them around the page contents. Images and forms
 * go to the file as soon as they are asked for, while opacities and the names of images and forms
 * gather in strings that finish() puts into one resource dictionary. A page passes through
 * finishPage(), which starts its compression, and is written by writePending() when the next page
 * arrives or the document ends. Just the compression runs on the worker; the file is written from
 * the calling thread. finish() comes last, after the final page has been handed over.
 */
#include "output/writers/pdf/pdfpages.h"

#include <QDateTime>
#include <QImage>
#include <QSemaphore>

namespace bw::output {

// A page being compressed on the worker.
struct PdfPendingPage {
    int content = 0;
    int page = 0;
    QByteArray packed;
    // Starts with no permits, so acquire() blocks until the worker has stored `packed` and
    // released one.
    QSemaphore done;
};

PdfPages::PdfPages(QIODevice *out, const QSizeF &pagePoints)
    : m_file(out)
    , m_fonts(m_file)
    , m_size(pagePoints)
{
    // Pages and forms refer to these two objects long before their content is known, so the
    // numbers are taken now and finish() writes the objects.
    m_pagesId = m_file.reserve();
    m_resourcesId = m_file.reserve();
    m_worker.setMaxThreadCount(1);
}

PdfPages::~PdfPages()
{
    // A page handed over without a later finish() may still be compressing; it is waited for but
    // not written.
    m_worker.waitForDone();
}

QByteArray PdfPages::imageName(const QImage &image, qint64 key)
{
    if (key) {
        const auto found = m_images.constFind(key);
        if (found != m_images.cend())
            return *found;
    }
    // Colour and opacity are separate streams in a PDF, so the pixels are split: a 2 by 2 image
    // gives 12 bytes of colour and 4 of alpha.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    QByteArray rgb(qsizetype(w) * h * 3, Qt::Uninitialized);
    QByteArray alpha(qsizetype(w) * h, Qt::Uninitialized);
    bool translucent = false;
    char *c = rgb.data();
    char *a = alpha.data();
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            *c++ = char(qRed(p));
            *c++ = char(qGreen(p));
            *c++ = char(qBlue(p));
            *a++ = char(qAlpha(p));
            translucent |= qAlpha(p) != 255;
        }
    }
    const QByteArray size = "/Width " + QByteArray::number(w) + "/Height " + QByteArray::number(h) + "/BitsPerComponent 8";
    QByteArray dict = "/Type/XObject/Subtype/Image" + size + "/ColorSpace/DeviceRGB";
    // One pixel that is not fully opaque is enough to need the mask; without any, the alpha bytes
    // are dropped.
    if (translucent) {
        const int mask = m_file.reserve();
        m_file.writeCompressedStream(mask, "/Type/XObject/Subtype/Image" + size + "/ColorSpace/DeviceGray", alpha);
        dict += "/SMask " + QByteArray::number(mask) + " 0 R";
    }
    const int id = m_file.reserve();
    m_file.writeCompressedStream(id, dict, rgb);
    const QByteArray name = "Im" + QByteArray::number(++m_imageCount);
    m_imageResources += "/" + name + " " + QByteArray::number(id) + " 0 R";
    if (key)
        m_images.insert(key, name);
    return name;
}

QByteArray PdfPages::formName(const QByteArray &content)
{
    const int id = m_file.reserve();
    // In the coordinates of the page it is drawn in, which hold it whole.
    m_file.writeCompressedStream(id, "/Type/XObject/Subtype/Form/BBox[-100000 -100000 100000 100000]/Resources "
                                         + QByteArray::number(m_resourcesId) + " 0 R",
                                 content);
    const QByteArray name = "Fm" + QByteArray::number(++m_formCount);
    m_imageResources += "/" + name + " " + QByteArray::number(id) + " 0 R";
    return name;
}

QByteArray PdfPages::opacityName(int fill, int stroke)
{
    // Both values must lie in 0 to 255 for the key to be unique: 128 and 255 give 128 * 256 + 255
    // = 33023.
    const int key = fill * 256 + stroke;
    const auto found = m_opacities.constFind(key);
    if (found != m_opacities.cend())
        return *found;
    const QByteArray name = "GS" + QByteArray::number(m_opacities.size() + 1);
    QByteArray dict = "<</Type/ExtGState/ca ";
    appendNumber(dict, fill / 255.0, 3);
    dict += "/CA ";
    appendNumber(dict, stroke / 255.0, 3);
    dict += ">>";
    m_opacityResources += "/" + name + dict;
    m_opacities.insert(key, name);
    return name;
}

void PdfPages::writePending()
{
    if (!m_pending)
        return;
    m_pending->done.acquire();
    m_file.writeStream(m_pending->content, "/Filter/FlateDecode", m_pending->packed.constData(), m_pending->packed.size());
    QByteArray page = "<</Type/Page/Parent " + QByteArray::number(m_pagesId) + " 0 R/MediaBox[0 0 ";
    appendNumber(page, m_size.width());
    page += ' ';
    appendNumber(page, m_size.height());
    page += "]/Resources " + QByteArray::number(m_resourcesId) + " 0 R/Contents " + QByteArray::number(m_pending->content)
            + " 0 R>>";
    m_file.writeObject(m_pending->page, page);
    // Kids are added as pages are written, which is the order they were handed over in, so this
    // fixes the page order.
    m_kids.push_back(m_pending->page);
    m_pending.reset();
}

void PdfPages::finishPage(QByteArray content)
{
    // Shared with the job, since the worker may still be inside release() when writePending() lets
    // go of its own reference.
    auto next = std::make_shared<PdfPendingPage>();
    next->content = m_file.reserve();
    next->page = m_file.reserve();
    m_worker.start([next, content = std::move(content)] {
        next->packed = PdfFile::deflate(content);
        next->done.release();
    });
    // Writes the page before this one, waiting for it if need be. The new job is already queued,
    // so the worker keeps busy, and no more than two pages are held at a time.
    writePending();
    m_pending = std::move(next);
}

bool PdfPages::finish(const QString &title, const QString &creator)
{
    // The last page has no successor to push it out. Fonts follow the pages because their subsets
    // depend on the glyphs used.
    writePending();
    m_fonts.writeAll();
    m_file.writeObject(m_resourcesId, "<</ProcSet[/PDF/Text/ImageB/ImageC]/Font<<" + m_fonts.resources() + ">>/XObject<<"
                                          + m_imageResources + ">>/ExtGState<<" + m_opacityResources + ">>>>");
    QByteArray kids;
    for (int kid : m_kids)
        kids += QByteArray::number(kid) + " 0 R ";
    m_file.writeObject(m_pagesId, "<</Type/Pages/Kids[" + kids + "]/Count " + QByteArray::number(qsizetype(m_kids.size())) + ">>");
    const int catalog = m_file.reserve();
    m_file.writeObject(catalog, "<</Type/Catalog/Pages " + QByteArray::number(m_pagesId) + " 0 R>>");
    const int info = m_file.reserve();
    const QByteArray date = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    m_file.writeObject(info, "<</Title " + pdfTextString(title) + "/Creator " + pdfTextString(creator)
                                 + "/Producer " + pdfTextString(creator) + "/CreationDate(D:" + date + "Z)>>");
    return m_file.finish(catalog, info);
}

} // namespace bw::output
