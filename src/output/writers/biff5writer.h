#pragma once

#include <QString>

namespace bw::output {

class ReportRows;

// Writes every row and field of a cursor as an Excel 5.0 (BIFF5) workbook:
// one heading row of field names, then the values typed as numbers, dates,
// logicals or text. A sheet holds 16,383 rows under its heading; more rows
// continue on further sheets.
struct Biff5Result {
    bool ok = false;
    QString error;
    int cutCells = 0; // text cells longer than Excel 5.0's 255 characters
    int sheets = 0;
};

Biff5Result writeBiff5(const ReportRows &rows, const QString &path, const QString &sheetName);

} // namespace bw::output
