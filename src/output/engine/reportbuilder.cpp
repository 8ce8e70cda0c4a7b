#include "output/engine/reportbuilder.h"

#include <QFileInfo>

namespace bw::output {

std::unique_ptr<PagedReport> buildReport(const QString &layoutPath, const ReportRows &rows,
                                         const QString &heading, QString *error)
{
    ReportLayout layout;
    if (!ReportLayout::load(layoutPath, layout, error))
        return nullptr;
    auto report = std::make_unique<PagedReport>(
        std::move(layout), ReportData(rows, QFileInfo(layoutPath).completeBaseName(), heading));
    if (!report->render(error))
        return nullptr;
    return report;
}

} // namespace bw::output
