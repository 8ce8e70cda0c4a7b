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

// One table's row by key appended to the fields of a print row, with the
// table's own field types; fields the row holds already are left out, and
// a missing row gives blank values.
void appendrow(Store &store, const QString &table, const QString &keyField, const QVariant &key, TableDef &def,
               QVariantList &values);
// The values of a row by field name: a current row for the layouts.
QVariantHash record(const TableDef &def, const QVariantList &values);
// Prints tmpPrint through output::printset (the studio's row and `records`
// current for the layout).
bool print(DataSession &ds, const QString &report, const QString &heading, const QHash<QString, QVariantHash> &records = {},
           int destination = 0, const QString &file = QString());

} // namespace bw::printset
