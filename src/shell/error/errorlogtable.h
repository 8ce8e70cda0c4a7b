#pragma once

#include "errorcase.h"

#include "data/dbf/dbffield.h"

#include <QString>

namespace bw::errorlogtable {

// errorlog.dbf in the current folder.
QString path();
DbfFields fields();

// Creates the table when it is missing. A file that cannot be read as a
// table is moved aside (errorlog{date}{time}.dbf) and a new one made.
bool ensure(const QString &table, QString *error);

// Appends the row of `c`; the row's index, or -1 with `error` set.
int append(const QString &table, const ErrorCase &c, QString *error);

} // namespace bw::errorlogtable
