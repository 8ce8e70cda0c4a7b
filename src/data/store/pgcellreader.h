#pragma once

#include "cellplan.h"

namespace bw {

class Dialect;

// Reads a query of a PostgreSQL connection through libpq on the Qt driver's
// own connection (same session, same transaction), a row at a time, each
// value going from the server's text into its cell without a QVariant.
// libpq is the one the driver runs on, looked up in the loaded driver, so
// a program that never opens PostgreSQL never loads it. A value in another
// form than its field's stored one takes the driver's form and conversion,
// so both paths agree.
// Its typing is told, in `origin.type`, the type the driver gives the
// column's values.
class PgCellReader : public EngineCellReader {
public:
    // Whether `db` is an open PostgreSQL connection this reader can use now:
    // its libpq found, and no result of another query still coming.
    static bool handles(const QSqlDatabase &db);

    PgCellReader(const QSqlDatabase &db, const Dialect &dialect) : EngineCellReader(db, dialect) {}
    // Runs `sql` (positional `?` parameters) with `params` (storage values)
    // and hands its rows to `sink`. False, with `error()`, when it fails.
    bool read(const QString &sql, const QVariantList &params, const Typing &typing, CellSink &sink);
};

} // namespace bw
