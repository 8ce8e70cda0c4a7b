#pragma once

#include <QString>

namespace bw::output {

// Prints one row of the error-log table with the layout rpterr.frx to a
// printer the user picks. False when the layout is found in neither
// layout folder; other failures are told to the user.
bool printErrorReport(const QString &errorLogTable, int row);

} // namespace bw::output
