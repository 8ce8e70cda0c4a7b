/*
 * Chains the two steps that can fail, loading the layout and preparing the report over the rows,
 * and returns a report only when both succeed. The report is also given the layout's file name
 * without its last suffix.
 */
#include "output/engine/reportbuilder.h"

#include <QFileInfo>

namespace bw::output {

std::unique_ptr<BandedReport> buildReport(const QString &layoutPath, const ReportRows &rows,
                                          const QString &heading, QString *error)
{
    ReportLayout layout;
    if (!ReportLayout::load(layoutPath, layout, error))
        return nullptr;
    auto report = std::make_unique<BandedReport>(std::move(layout), rows, QFileInfo(layoutPath).completeBaseName(),
                                                 heading);
    if (!report->prepare(error))
        return nullptr;
    return report;
}

} // namespace bw::output
