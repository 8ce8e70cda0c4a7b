#pragma once

#include "cellplan.h"

#include <QSqlQuery>

struct sqlite3;
struct sqlite3_stmt;

namespace bw {

class Dialect;

// Reads a query of a SQLite connection straight from the engine behind the
// Qt driver (same connection, same transaction), so that each value goes
// into its cell without a QVariant. Values are read as the driver and the
// dialect would read them: a stored value in an unexpected form takes that
// slower path, so both always agree.
class SqliteCellReader : public EngineCellReader {
public:
    // Whether `db` is a SQLite connection this reader can use: an open one
    // whose driver runs on the SQLite library linked here.
    static bool handles(const QSqlDatabase &db);
    // The stored table and column a result column of a query the driver
    // ran reads, as the engine tells it; false (nothing set) when the
    // query is not one of this engine's or the column is computed.
    static bool origin(const QSqlQuery &query, int column, ColumnOrigin *origin);
    // The engine's connection behind `db`, or nullptr when it cannot be used.
    static sqlite3 *engineOf(const QSqlDatabase &db);
    // Binds `value` to parameter `index` (from 1) of a statement of that
    // engine as the driver binds it; the engine's result code.
    static int bindValue(sqlite3_stmt *statement, int index, const QVariant &value);
    // Binds the cell of `field` (data/values/cellcode.h) in the form the
    // dialect stores the field's value in, as bindValue() would bind it;
    // text goes in as it is and must stay until the statement is stepped.
    static int bindCell(sqlite3_stmt *statement, int index, const Field &field, qint64 number, const Dialect &dialect);
    static int bindText(sqlite3_stmt *statement, int index, QByteArrayView utf8);
    // The same for a value that stays as it is until the statement is
    // finalized: its text is bound where it is, not copied first.
    static int bindKeptValue(sqlite3_stmt *statement, int index, const QVariant &value);

    SqliteCellReader(const QSqlDatabase &db, const Dialect &dialect) : EngineCellReader(db, dialect) {}
    // Runs `sql` with `params` (storage values, bound as the driver binds
    // them) and hands its rows to `sink`; `typing` gives each column the
    // stored field it is read as (none for a computed one). False, with
    // `error()`, when the query fails.
    bool read(const QString &sql, const QVariantList &params, const Typing &typing, CellSink &sink);
};

} // namespace bw
