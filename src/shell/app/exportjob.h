#pragma once

#include <QString>

namespace bw {

struct CommandLine;

// Runs --export-pdf or --export-xls without a window: the folders and the
// database as the program's start-up finds them, then the screen's own
// print command writing straight into the file. Messages go to standard
// error; the result is the exit status (0 only when the file was written).
// Refuses layouts without a print set of their own here (one record's
// layouts among them) and dates a layout has no use for.
int runExport(const CommandLine &line, int &argc, char **argv);
// The layouts runExport knows, a line each, for --help.
QString layoutHelp();

} // namespace bw
