#pragma once

#include "cellsink.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <functional>

struct sqlite3;

namespace bw {

class Dialect;

// Reads a query of a SQLite connection straight from the engine behind the
// Qt driver (same connection, same transaction), so that each value goes
// into its cell without a QVariant. Values are read as the driver and the
// dialect would read them: a stored value in an unexpected form takes that
// slower path, so both always agree.
class SqliteCellReader {
public:
    using SourceField = std::function<const Field *(const QString &column)>;

    // Whether `db` is a SQLite connection this reader can use: an open one
    // whose driver runs on the SQLite library linked here.
    static bool handles(const QSqlDatabase &db);
    // The engine's connection behind `db`, or nullptr when it cannot be used.
    static sqlite3 *engineOf(const QSqlDatabase &db);

    SqliteCellReader(const QSqlDatabase &db, const Dialect &dialect) : m_db(db), m_dialect(dialect) {}
    // Runs `sql` with `params` (storage values, bound as the driver binds
    // them) and hands its rows to `sink`; `source` gives the stored field a
    // column comes from, nullptr for a computed one. False, with `error()`,
    // when the query fails.
    bool read(const QString &sql, const QVariantList &params, const SourceField &source, CellSink &sink);
    QSqlError error() const { return m_error; }
    QStringList columns() const { return m_columns; }

private:
    QSqlDatabase m_db;
    const Dialect &m_dialect;
    QSqlError m_error;
    QStringList m_columns;
};

} // namespace bw
