#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace bw {

class gengrid;
class Store;

// Comma-separated files (RFC 4180): UTF-8, a header row, CRLF line ends,
// a field quoted when it holds a comma, a quote or a line end (quotes
// doubled). Dates in ISO form, numbers with a decimal point.
namespace csvexport {

QString field(const QString &text);
QByteArray line(const QStringList &fields);
// The text of a value: dates yyyy-MM-dd, date-times yyyy-MM-ddThh:mm:ss,
// decimals with their digits and a point, true/false as true/false, the
// rest as text.
QString cell(const QVariant &value);

// The grid's visible rows in its order, its shown columns in the order
// they are displayed, under their captions.
QByteArray gridcontent(const gengrid &grid);
bool writegrid(const gengrid &grid, const QString &file, QString *error = nullptr);

// Every row of a table of the schema, its fields in the schema's order,
// by key. A name that is not a table of the schema is refused.
bool exporttable(Store &store, const QString &table, const QString &file, QString *error = nullptr);

// Gives the grid's shortcut menu the entry "Export to CSV...", which asks
// for a file and writes the grid there.
void attachmenu(gengrid *grid);

} // namespace csvexport

} // namespace bw
