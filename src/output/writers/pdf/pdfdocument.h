#pragma once

#include <QPageLayout>
#include <QPaintDevice>
#include <QString>

#include <memory>

class QIODevice;

namespace bw::output {

class PdfPages;
class PdfPaintEngine;

// A PDF file as a paint device: one unit is one dot of `resolution`, the
// origin the top left of the page layout's printable area. Pages go to the
// device as they are finished, so memory stays flat however many there are.
class PdfDocument : public QPaintDevice {
public:
    PdfDocument(QIODevice *out, const QPageLayout &layout, int resolution);
    ~PdfDocument() override;

    // Ends the page being painted; false when the document cannot go on
    // (a write failed, or something was met the writer cannot write).
    bool newPage();
    // Writes what ends the file, after painting ended; false when a write
    // failed.
    bool finish(const QString &title, const QString &creator);
    // What the writer met and cannot write, empty when nothing.
    QString unsupported() const;

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QPageLayout m_layout;
    int m_resolution;
    std::unique_ptr<PdfPages> m_pages;
    std::unique_ptr<PdfPaintEngine> m_engine;
};

} // namespace bw::output
