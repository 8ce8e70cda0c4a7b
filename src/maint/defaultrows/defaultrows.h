#pragma once

#include "data/dbf/dbffield.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace bw {

class DbfTable;
struct Field;
struct TableDef;

// The shipped default rows of the lookup tables: one dBase table file per
// table, named after it with an underscore in front ("_sess_type.dbf"),
// written at build time and installed beside the program.
namespace defaultrows {

// The lookup tables that get default rows, in the order they are filled
// (countries before their format lines).
QStringList tables();
QString fileName(const QString &table);

// The columns of a default-rows file: the table's fields with their names
// cut to the ten characters a dBase column name holds.
DbfFields dbfFields(const TableDef &def);
QString columnName(const Field &field);
// The fields of `def` that `file` holds, by field index, with their column names.
QHash<int, QString> columnsIn(const TableDef &def, const DbfTable &file);

// The value as `field` keeps it, or false with `problem` saying why it is
// refused: not of the field's type, or text longer than the field.
bool checkedValue(const Field &field, const QVariant &value, QVariant *result, QString *problem);

// The folder of the program's shipped files: beside the program at the
// same place relative to it as in the installed tree (bin/ ->
// share/brindlework). Empty when it does not exist.
QString shippedFolder(const QString &programFolder);
// The shipped default-rows folder of the running program.
QString shippedRowsFolder();

// Where a default-rows file is looked for, first match wins: the current
// folder, the folders of the "files" search path (the data folder during
// the install steps), then the shipped folder.
QStringList places();
// The file of `table` in the first place that has it, its name matched
// without regard to case; empty when none has it.
QString find(const QString &table, const QStringList &places);

} // namespace defaultrows

} // namespace bw
