#pragma once

#include <QString>

namespace bw::output {

class PageSource;

// Shows a report in the modal preview window, opened maximised; its print
// button asks for the printer first.
void showPreview(PageSource &report, const QString &title);

} // namespace bw::output
