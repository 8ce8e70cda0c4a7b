#pragma once

#include <QString>

namespace bw::output {

class PagedReport;

// Shows a report in the modal preview window, opened maximised; its print
// button asks for the printer first.
void showPreview(PagedReport &report, const QString &title);

} // namespace bw::output
