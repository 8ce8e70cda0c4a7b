#pragma once

#include "output/engine/bandedreport.h"
#include "output/engine/reportrows.h"

#include <QString>

#include <memory>

namespace bw::output {

// Reads a layout file and prepares it over rows, ready to be painted on a
// printer, a PDF file or the preview. Null with a message when the layout
// is unusable. The rows must outlive the report.
std::unique_ptr<BandedReport> buildReport(const QString &layoutPath, const ReportRows &rows,
                                          const QString &heading, QString *error);

} // namespace bw::output
