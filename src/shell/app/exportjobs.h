#pragma once

#include <QString>
#include <QStringList>

namespace bw::exportjobs {

// The export jobs of the command line, run without a display:
//   --export-ics FILE [--from YYYY-MM-DD] [--to YYYY-MM-DD] [folder]
//   --export-csv TABLE FILE [folder]
// True when `arguments` (without the program name) ask for one of them;
// `exitCode` is then 0 only when the file was written.
bool run(const QStringList &arguments, int *exitCode);

// The lines --help shows for them.
QString helpLines();

} // namespace bw::exportjobs
