#pragma once

#include <QString>
#include <QStringList>

namespace bw::exportjobs {

// The export jobs of the command line, run without a display:
//   --export-ics FILE [--from YYYY-MM-DD] [--to YYYY-MM-DD] [folder]
//   --export-csv TABLE FILE [folder]
// Whether `argument` names one of them.
bool isOption(const QString &argument);
// Runs `job` with the arguments that follow it; 0 only when the file was
// written, 2 for arguments that do not fit.
int run(const QString &job, const QStringList &arguments, int argc, char **argv);

// The lines --help shows for them.
QString helpLines();

} // namespace bw::exportjobs
