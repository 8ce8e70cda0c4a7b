#pragma once

#include <QString>

#include <functional>

namespace bw::output {

class ReportRows;

// Writes every row and field of a cursor as an Excel 97-2003 workbook
// (BIFF8 in an OLE2 compound file, the ".xls" every spreadsheet reads):
// one heading row of field names, then the values typed as numbers, dates,
// date-times, logicals or Unicode text. Columns are as wide as their
// content. A sheet holds 65,535 rows under its heading; more rows continue
// on further sheets named "{sheet} (2)" and so on.
struct XlsResult {
    bool ok = false;
    bool cancelled = false; // the progress callback asked to stop; nothing written
    QString error;
    int cutCells = 0; // text cells longer than the 32,767 characters a cell holds
    int sheets = 0;
};

// Told the rows done so far and the total now and then; returning false
// stops the export and leaves no file.
using XlsProgress = std::function<bool(int done, int total)>;

// The most characters one cell holds.
constexpr int XlsMaxCellText = 32767;

XlsResult writeXls(const ReportRows &rows, const QString &path, const QString &sheetName,
                   const XlsProgress &progress = {});

} // namespace bw::output
