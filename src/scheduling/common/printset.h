#pragma once

#include <QString>
#include <QVariantHash>
#include <QVariantList>

namespace bw {
class DataSession;
class Store;
struct TableDef;
}

// Filling and printing the print set tmpPrint of the scheduling screens.
namespace bw::printset {

inline constexpr const char *Alias = "tmpPrint";

// The studio's row, which every layout reads as {{studio_info.…}}.
QVariantHash studiorow(Store &store);
// One table's row by key appended to the fields of a print row, with the
// table's own field types; fields the row holds already are left out, and
// a missing row gives blank values.
void appendrow(Store &store, const QString &table, const QString &keyField, const QVariant &key, TableDef &def,
               QVariantList &values);
// The values of a row by field name: a current row for the layouts.
QVariantHash record(const TableDef &def, const QVariantList &values);
// Prints tmpPrint through the layout `report` with the heading, to the
// preview (or the file the caller's context asks for; `destination` 3 PDF
// or 4 Excel writes `file` without asking), with `records` as further
// current rows; tmpPrint is closed afterwards and the selection restored.
// False when a file was asked for and not written.
bool print(DataSession &ds, const QString &report, const QString &heading, const QHash<QString, QVariantHash> &records = {},
           int destination = 0, const QString &file = QString());

} // namespace bw::printset
