#pragma once

#include "errorcase.h"

#include "data/dbf/dbffield.h"

#include <QString>
#include <QVariantMap>

namespace bw::errorlogtable {

// errorlog.dbf in the current folder.
QString path();
DbfFields fields();

// Creates the table when it is missing. A file that cannot be read as a
// table is moved aside (errorlog{date}{time}.dbf) and a new one made.
bool ensure(const QString &table, QString *error);

// Appends the row of `c`; the row's index, or -1 with `error` set.
// Longer values are cut to the field widths.
int append(const QString &table, const ErrorCase &c, QString *error);

// Whether the row of `c` keeps every text whole: no value longer than its
// field, no character outside the table's code page.
bool holdsWhole(const ErrorCase &c);

// The texts of `c` as they were, by field name, for what shows the row
// (the error report) so that nothing the table cut is lost there.
QVariantMap wholeValues(const ErrorCase &c);

} // namespace bw::errorlogtable
