#pragma once

#include "output/engine/pagedreport.h"
#include "output/engine/reportrows.h"

#include <QString>

#include <memory>

namespace bw::output {

// Reads a layout file and renders it over rows, ready to be laid out for a
// printer or a PDF file. Null with a message when the layout is unusable.
std::unique_ptr<PagedReport> buildReport(const QString &layoutPath, const ReportRows &rows,
                                         const QString &heading, QString *error);

} // namespace bw::output
