#pragma once

#include "output/engine/pagesource.h"

#include <QString>

namespace bw::output {

// Writes a report as a PDF file with real text, page by page; the file
// appears only when it was written completely (a cancelled or failed run
// leaves no file behind).
bool writePdf(PageSource &report, const QString &path, const QString &title, QString *error,
              const PageProgress &progress = {});

} // namespace bw::output
