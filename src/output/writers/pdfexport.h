#pragma once

#include <QString>

namespace bw::output {

class PagedReport;

// Writes a report as a PDF file with real text; the file appears only when
// it was written completely.
bool writePdf(PagedReport &report, const QString &path, const QString &title, QString *error);

} // namespace bw::output
