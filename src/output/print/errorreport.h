#pragma once

#include <QString>
#include <QVariantMap>

namespace bw::output {

// Prints one row of the error-log table with the layout rpterr.frx to a
// printer the user picks; the texts of `whole` (by field name) take the
// place of the row's, which the table may have cut. False when the layout
// is found in neither layout folder; other failures are told to the user.
bool printErrorReport(const QString &errorLogTable, int row, const QVariantMap &whole = {});

} // namespace bw::output
