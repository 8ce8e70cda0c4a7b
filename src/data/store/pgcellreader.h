#pragma once

#include "cellsink.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <functional>

namespace bw {

class Dialect;

// Reads a query of a PostgreSQL connection through libpq on the Qt driver's
// own connection (same session, same transaction), a row at a time, each
// value going from the server's text into its cell without a QVariant.
// libpq is the one the driver runs on, looked up in the loaded driver, so
// a program that never opens PostgreSQL never loads it. A value in another
// form than its field's stored one takes the driver's form and conversion,
// so both paths agree.
class PgCellReader {
public:
    // Types a result column; `origin.type` is the type the driver gives the
    // column's values.
    using Typing = std::function<ResultColumn(const ColumnOrigin &origin)>;

    // Whether `db` is an open PostgreSQL connection this reader can use now:
    // its libpq found, and no result of another query still coming.
    static bool handles(const QSqlDatabase &db);

    PgCellReader(const QSqlDatabase &db, const Dialect &dialect) : m_db(db), m_dialect(dialect) {}
    // Runs `sql` (positional `?` parameters) with `params` (storage values)
    // and hands its rows to `sink`. False, with `error()`, when it fails.
    bool read(const QString &sql, const QVariantList &params, const Typing &typing, CellSink &sink);
    QSqlError error() const { return m_error; }
    QList<ResultColumn> columns() const { return m_columns; }

private:
    QSqlDatabase m_db;
    const Dialect &m_dialect;
    QSqlError m_error;
    QList<ResultColumn> m_columns;
};

} // namespace bw
