#pragma once

#include "output/engine/pagesource.h"
#include "output/engine/reportlayout.h"
#include "output/engine/reportrows.h"

#include <QString>

#include <atomic>
#include <memory>

namespace bw::output {

// A banded report: every band of the layout is laid out on its own for
// its row and placed on the page by its height. A row is never split; the
// column heading repeats on every page; only a band taller than a page
// breaks over pages. Pages are found by reading the rows once, keeping
// only where each page starts, so memory does not grow with the rows; a
// page is painted by laying out its bands again.
class BandedReport : public PageSource {
public:
    // The rows must outlive the report.
    BandedReport(ReportLayout layout, const ReportRows &rows, const QString &reportName, const QString &heading);
    ~BandedReport() override;
    BandedReport(const BandedReport &) = delete;
    BandedReport &operator=(const BandedReport &) = delete;

    // Compiles the templates; false with a message naming the band when
    // one is malformed.
    bool prepare(QString *error);

    int pageCount() override;
    int layOutPages(int wanted) override;
    bool layoutComplete() const override;
    bool paintPage(QPainter &painter, int index) override;
    QString errorString() const override;

    // Makes a layout running in another thread stop at its next band.
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }

    // The text a band renders to for a row (-1: a band without a row), for
    // checking a layout.
    QString bandHtml(BandKind kind, int row);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::atomic_bool m_cancelled = false;
};

} // namespace bw::output
