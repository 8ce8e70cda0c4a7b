// Store: reading and writing stored rows.

#include "store.h"
#include "integrityrules.h"
#include "sqlitecellreader.h"
#include "storeinternal.h"

#include "data/core/failure.h"
#include "data/values/cellcode.h"
#include "data/values/fieldvalue.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

namespace bw {

using namespace storeinternal;

namespace {
// Rows one INSERT takes on SQLite (fewer when their values would be more
// than the engine binds to one statement).
constexpr int kRowsPerInsert = 64;
} // namespace

// The order here is a contract: identity, version and deleted mark take positions 0 to 2 and field
// i takes position 3 + i. decodeRow reads by these positions and loadCells declares its columns in
// the same order, so a column added or moved here must be changed in both.
QString Store::selectList(const TableDef &def) const
{
    QStringList columns{kRowId, kVersion, kDeleted};
    for (const Field &f : def.fields)
        columns << Dialect::quoted(f.name);
    return columns.join(QStringLiteral(", "));
}

// Expects q to stand on a row selected with selectList(def) for the same def. With two fields, for
// example, their values come from positions 3 and 4. Field values are converted from the storage
// form by the dialect; the three leading columns are read as plain numbers.
void Store::decodeRow(const QSqlQuery &q, const TableDef &def, StoredRow *row) const
{
    row->rowid = q.value(0).toLongLong();
    row->version = q.value(1).toLongLong();
    row->deleted = q.value(2).toInt() != 0;
    const int n = int(def.fields.size());
    // One list serves every row of a read unless its sink takes it over.
    row->values.resize(n);
    for (int i = 0; i < n; ++i)
        row->values[i] = m_dialect->fromStorage(def.fields[i], q.value(3 + i));
}

// Streams the remaining rows of an executed query to the sink one at a time. Rows already handed
// over are not taken back when a later fetch fails, so a caller must look at the result before it
// trusts what the sink gathered.
bool Store::readRows(QSqlQuery &q, const TableDef &def, const std::function<void(StoredRow &&)> &sink)
{
    StoredRow row;
    while (q.next()) {
        decodeRow(q, def, &row);
        // The sink may move the values out of row. The next decodeRow sizes the list again and
        // overwrites every member, so nothing is carried over from one row to the next.
        sink(std::move(row));
    }
    // next() also returns false when fetching breaks off, so only the query's error tells the end
    // of the data from a failure.
    if (q.lastError().type() != QSqlError::NoError) {
        fail(q.lastError());
        return false;
    }
    return true;
}

// Pages by identity instead of by offset: the caller passes the last rowid it received as
// afterRowid, so after a page ending at rowid 120 the next one starts at the first rowid above
// 120. Rows marked deleted are included. A limit of zero or less is raised to 1.
bool Store::loadPage(const TableDef &def, qint64 afterRowid, int limit, const std::function<void(StoredRow &&)> &sink)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!exec(q, QStringLiteral("SELECT %1 FROM %2 WHERE bw_rowid > ? ORDER BY bw_rowid LIMIT %3")
                     .arg(selectList(def), Dialect::quoted(rowsTable(def.name)))
                     .arg(qMax(limit, 1)),
              {afterRowid}))
        return false;
    return readRows(q, def, sink);
}

// False means either that no such row exists or that the query failed, and row is then left
// untouched. A row marked deleted is still found; its deleted member tells.
bool Store::readRow(const TableDef &def, qint64 rowid, StoredRow *row)
{
    const CachedRun q = run(QStringLiteral("SELECT %1 FROM %2 WHERE bw_rowid = ?")
                                .arg(selectList(def), Dialect::quoted(rowsTable(def.name))),
                            {rowid});
    if (!q || !q->next())
        return false;
    decodeRow(*q, def, row);
    return true;
}

// Finds a row that is not marked deleted by the value of one field. When several match, the one
// with the lowest bw_rowid is taken. An unknown field name gives false before the error state is
// touched.
bool Store::readLiveRow(const TableDef &def, const QString &field, const QVariant &value, StoredRow *row)
{
    const Field *f = def.field(field);
    if (!f)
        return false;
    // The error state is cleared first so that, after false from the query below, a caller can
    // tell "no such row" from a failure recorded by the store.
    m_lastKind = StoreError::None;
    m_lastError.clear();
    const CachedRun q = run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND bw_deleted = 0 ORDER BY bw_rowid")
                                .arg(selectList(def), Dialect::quoted(rowsTable(def.name)), Dialect::quoted(f->name)),
                            {m_dialect->toStorage(*f, value)});
    if (!q || !q->next())
        return false;
    decodeRow(*q, def, row);
    return true;
}

// Counts the stored rows, those marked deleted included, and finds the highest row version. An
// empty table gives 0 and 0, because coalesce replaces the null that max() returns there. The
// outputs are set only on success.
bool Store::tableState(const QString &table, qint64 *count, qint64 *maxVersion)
{
    QSqlQuery q(m_db);
    if (!exec(q, QStringLiteral("SELECT count(*), coalesce(max(bw_rowver), 0) FROM %1")
                     .arg(Dialect::quoted(rowsTable(table))),
              {})
        || !q.next())
        return false;
    *count = q.value(0).toLongLong();
    *maxVersion = q.value(1).toLongLong();
    return true;
}

// Advances the table's counter and returns the new number, or 0 on failure, which is why callers
// treat 0 as an error. The callers in this class open the write transaction first, so the counter
// and the rows stamped with it are committed or rolled back together.
qint64 Store::nextVersion(const QString &table)
{
    const QString name = table.toLower();
    {
        const CachedRun q = run(
            QStringLiteral("UPDATE bw_versions SET version = version + 1 WHERE table_name = ? RETURNING version"), {name});
        if (q && q->next())
            return q->value(0).toLongLong();
        // A statement that ran but returned no row means that the table has no counter, which is
        // handled below; only a failed statement ends here.
        if (!q)
            return 0;
    }
    // A table created by an older copy has no counter yet.
    qint64 count = 0, maxVersion = 0;
    if (!tableState(name, &count, &maxVersion))
        return 0;
    // The new counter starts above every version already stored: if the highest row version is 41,
    // the counter is created at 42 and 42 is returned. An empty table starts at 1.
    if (!run(QStringLiteral("INSERT INTO bw_versions (table_name, version) VALUES (?, ?)"), {name, maxVersion + 1}))
        return 0;
    return maxVersion + 1;
}

// Returns an empty string when the row may be written, otherwise the message for the first field
// that breaks a limit.
QString Store::validate(const TableDef &def, const RowWrite &row) const
{
    for (int i = 0; i < def.fields.size(); ++i) {
        const Field &f = def.fields[i];
        // The width is checked for every text field, changed or not, and counts UTF-16 units as
        // QString does. A width of 0 or less sets no limit.
        if (f.type == FieldType::Text && f.width > 0 && row.values.value(i).toString().size() > f.width)
            return QCoreApplication::translate("bw::Store", "The value of %1.%2 is longer than %3 characters.")
                .arg(def.name.toUpper(), f.name.toUpper())
                .arg(f.width);
        // An existing row is checked only in its changed fields, so a number already stored that
        // does not fit will not block an edit elsewhere in the row. A new row, with rowid 0, is
        // checked in full.
        if ((row.rowid == 0 || row.changed.value(i)) && !fieldvalue::fits(f, row.values.value(i)))
            return QCoreApplication::translate("bw::Store", "The value of %1.%2 is larger than %3.")
                .arg(def.name.toUpper(), f.name.toUpper(), fieldvalue::largestNumber(f));
    }
    return QString();
}

// Repeats the whole write while the store is busy, with each attempt starting from a fresh
// outcome. The wait of 50 ms blocks the calling thread. Any other status ends the loop at once; if
// every attempt is busy, the caller receives Busy.
WriteOutcome Store::writeRow(const TableDef &def, RowWrite &row, bool force)
{
    WriteOutcome outcome;
    for (int attempt = 0; attempt < kBusyAttempts; ++attempt) {
        outcome = writeRowOnce(def, row, force);
        if (outcome.status != CommitStatus::Busy)
            break;
        QThread::msleep(50);
    }
    return outcome;
}

// Writes the changed fields only if the row still has the version it was read with. Returns 1 when
// written, 0 when no row matched (it is gone or has a newer version) and -1 when the store failed.
// version is meaningful only after 1. The deleted mark is not written here.
int Store::guardedUpdate(const TableDef &def, const RowWrite &row, qint64 *version)
{
    const QString rows = Dialect::quoted(rowsTable(def.name));
    QString assignments;
    QVariantList values;
    for (int i = 0; i < def.fields.size(); ++i) {
        if (!row.changed.value(i))
            continue;
        // Each assignment starts with a comma because the text is appended after the version's own
        // assignment. Changed fields a and b give ", a = ?, b = ?" with the names quoted; without
        // changed fields the text is empty and only the version moves.
        assignments += QStringLiteral(", ") + Dialect::quoted(def.fields[i].name) + QStringLiteral(" = ?");
        values << m_dialect->toStorage(def.fields[i], row.values.value(i));
    }
    const QString oneStatement = m_dialect->guardedUpdate(rows, assignments);
    if (!oneStatement.isEmpty()) {
        // The dialect's statement must take its parameters in this order: rowid, version read,
        // table name, then the changed values. It must return the new version as its first column,
        // and no row when the guard did not match.
        const CachedRun q = run(oneStatement, QVariantList{row.rowid, row.readVersion, def.name} + values);
        if (!q)
            return -1;
        if (!q->next())
            return 0;
        *version = q->value(0).toLongLong();
        return 1;
    }
    // A dialect without such a statement gets the same effect from two statements in one
    // transaction: the counter is advanced, then the guarded update uses the new number.
    if (!beginWrite())
        return -1;
    *version = nextVersion(def.name);
    if (*version == 0) {
        rollbackWrite();
        return -1;
    }
    int written = 0;
    {
        // Placeholders are filled from left to right, so the new version comes first, then the
        // values in the order of the assignments, and last the two parts of the guard.
        const CachedRun q = run(QStringLiteral("UPDATE %1 SET bw_rowver = ?%2 WHERE bw_rowid = ? AND bw_rowver = ?")
                                    .arg(rows, assignments),
                                QVariantList{*version} + values + QVariantList{row.rowid, row.readVersion});
        if (!q) {
            rollbackWrite();
            return -1;
        }
        written = q->numRowsAffected();
    }
    // No match also rolls back the counter advanced above, so a failed guard uses up no version
    // number.
    if (written != 1) {
        rollbackWrite();
        return 0;
    }
    return commitWrite() ? 1 : -1;
}

// One attempt at a write. A rowid of 0 inserts a row, any other updates that row. The full path
// reads the stored row, settles deletion and conflict, checks the rules and only then takes a
// version, all within one transaction.
WriteOutcome Store::writeRowOnce(const TableDef &def, RowWrite &row, bool force)
{
    WriteOutcome outcome;
    auto failed = [&](CommitStatus status, const QString &message, int number) {
        rollbackWrite();
        outcome.status = status;
        outcome.message = message;
        outcome.errorNumber = number;
        return outcome;
    };
    // Turns the last recorded store error into an outcome, so it must be called directly after the
    // step that failed. The kind and the number are read before failed() rolls back. Only a busy
    // store gives Busy, the status that makes writeRow try again.
    auto storeFailure = [&]() {
        const CommitStatus status = m_lastKind == StoreError::Busy ? CommitStatus::Busy
            : m_lastKind == StoreError::Constraint                 ? CommitStatus::Integrity
                                                                   : CommitStatus::Failed;
        return failed(status, m_lastError, lastErrorNumber());
    };
    // Validation comes before any transaction is begun, which is why this exit returns without a
    // rollback.
    const QString invalid = validate(def, row);
    if (!invalid.isEmpty()) {
        outcome.status = CommitStatus::Integrity;
        outcome.message = invalid;
        outcome.errorNumber = err::TriggerFailed;
        return outcome;
    }
    // The common commit: changed fields no rule looks at, of a row nobody
    // wrote since it was read. Written when its version is still the one
    // read; otherwise the full path below reads, compares and decides.
    if (row.rowid != 0 && !m_rules->concerns(def, row)) {
        qint64 version = 0;
        const int written = guardedUpdate(def, row, &version);
        // A result of 0 is not an error here: it falls through to the full path, which finds out
        // whether the row is gone, changed in content or merely has a newer version.
        if (written < 0)
            return storeFailure();
        if (written == 1) {
            outcome.rowid = row.rowid;
            outcome.version = version;
            outcome.status = CommitStatus::Ok;
            return outcome;
        }
    }
    if (!beginWrite())
        return storeFailure();
    const QString rows = Dialect::quoted(rowsTable(def.name));
    if (row.rowid != 0) {
        const CachedRun q = run(QStringLiteral("SELECT %1 FROM %2 WHERE bw_rowid = ?%3")
                                    .arg(selectList(def), rows, m_dialect->forUpdate()),
                                {row.rowid});
        if (!q)
            return storeFailure();
        if (!q->next())
            return failed(CommitStatus::Gone,
                          QCoreApplication::translate("bw::Store", "The row was removed from %1 by another user.").arg(def.name.toUpper()),
                          err::RecordNotInIndex);
        // The stored row is decoded into the outcome itself, so on a conflict the caller receives
        // the current values along with the status. The rule check below uses it too.
        decodeRow(*q, def, &outcome.current);
        // Another copy deleted the row: a change of it, forced or not, must
        // not bring it back (its cascaded children are gone already).
        if (outcome.current.deleted && !row.deleted && !row.deletedChanged)
            return failed(CommitStatus::Gone,
                          QCoreApplication::translate("bw::Store", "The row was deleted from %1 by another user.").arg(def.name.toUpper()),
                          err::RecordNotInIndex);
    }
    // A newer version alone is no conflict. If the row was read at version 5 and is now at 7, but
    // its contents equal the values that were read, the write goes on. All fields are compared,
    // including those this write does not change. With force, the comparison is left out.
    if (row.rowid != 0 && !force && outcome.current.version != row.readVersion) {
        const StoredRow &current = outcome.current;
        // row.deleted holds the wanted mark, so when it was changed the mark originally read is
        // its opposite: a row being deleted now was read as not deleted.
        bool differs = current.deleted != (row.deletedChanged ? !row.deleted : row.deleted);
        for (int i = 0; i < def.fields.size() && !differs; ++i)
            differs = !fieldvalue::equal(def.fields[i], current.values[i], row.oldValues.value(i));
        if (differs) {
            rollbackWrite();
            outcome.status = CommitStatus::Conflict;
            return outcome;
        }
    }
    QString refusal;
    // A failed check with a message is a refusal by a rule; without a message it is reported as a
    // store failure.
    if (!m_rules->check(def, row, outcome.current, &refusal)) {
        if (!refusal.isEmpty())
            return failed(CommitStatus::Integrity, refusal, err::TriggerFailed);
        return storeFailure();
    }
    const qint64 version = nextVersion(def.name);
    if (version == 0)
        return storeFailure();
    QVariantList params;
    // The column names, the marks and the parameters must grow in step here, since the values are
    // matched by position alone.
    if (row.rowid == 0) {
        QStringList names{kVersion, kDeleted}, marks{QStringLiteral("?"), QStringLiteral("?")};
        params << version << (row.deleted ? 1 : 0);
        for (int i = 0; i < def.fields.size(); ++i) {
            names << Dialect::quoted(def.fields[i].name);
            marks << QStringLiteral("?");
            params << m_dialect->toStorage(def.fields[i], row.values.value(i));
        }
        const CachedRun q = run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING bw_rowid")
                                    .arg(rows, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                params);
        if (!q || !q->next())
            return storeFailure();
        outcome.rowid = q->value(0).toLongLong();
    } else {
        // The deleted mark is written only when this copy changed it.
        QStringList sets{QStringLiteral("bw_rowver = ?")};
        params << version;
        if (row.deletedChanged) {
            sets << QStringLiteral("bw_deleted = ?");
            params << (row.deleted ? 1 : 0);
        }
        // Leaving unchanged fields out of the statement keeps what others stored in them, even
        // when the write is forced over a newer version.
        for (int i = 0; i < def.fields.size(); ++i) {
            if (!row.changed.value(i))
                continue;
            sets << Dialect::quoted(def.fields[i].name) + QStringLiteral(" = ?");
            params << m_dialect->toStorage(def.fields[i], row.values.value(i));
        }
        // The rowid goes last because its placeholder stands in the WHERE clause, behind all
        // assignments.
        params << row.rowid;
        if (!run(QStringLiteral("UPDATE %1 SET %2 WHERE bw_rowid = ?").arg(rows, sets.join(QStringLiteral(", "))),
                 params))
            return storeFailure();
        outcome.rowid = row.rowid;
    }
    if (!commitWrite())
        return storeFailure();
    outcome.version = version;
    outcome.status = CommitStatus::Ok;
    return outcome;
}

// Inserts the rows, all stamped with the same version, within the transaction the caller has
// opened; it neither commits nor rolls back. insert is the text up to VALUES and values is one
// bracketed group of marks. Their order must be version, deleted mark, identity if kept, then the
// fields.
bool Store::insertEach(const TableDef &def, const QString &insert, const QString &values, const RowBatch &rows,
                       qint64 version, bool keepIdentity)
{
    // Binds row r from position p onwards and stops at the first error. A value already in stored
    // form is bound without conversion; otherwise the batch supplies either canonical values,
    // which the dialect converts, or cells, read as text or number by field type.
    const auto bindRow = [&](sqlite3_stmt *s, int p, qsizetype r) {
        int rc = SqliteCellReader::bindValue(s, p++, version);
        if (rc == SQLITE_OK)
            rc = SqliteCellReader::bindValue(s, p++, rows.deleted(r) ? 1 : 0);
        if (rc == SQLITE_OK && keepIdentity)
            rc = SqliteCellReader::bindValue(s, p++, rows.rowid(r));
        const bool cells = rows.holdsCells();
        for (int i = 0; rc == SQLITE_OK && i < def.fields.size(); ++i) {
            const Field &field = def.fields[i];
            if (const QVariant *stored = rows.storedValue(r, i))
                rc = SqliteCellReader::bindKeptValue(s, p++, *stored);
            else if (!cells)
                rc = SqliteCellReader::bindValue(s, p++, m_dialect->toStorage(field, rows.value(r, i)));
            else if (cellcode::isText(field.type))
                rc = SqliteCellReader::bindText(s, p++, rows.text(r, i));
            else
                rc = SqliteCellReader::bindCell(s, p++, field, rows.number(r, i), *m_dialect);
        }
        return rc;
    };
    // On SQLite the rows go to the engine behind the driver (same
    // connection, same transaction), bound as the driver binds them but
    // without its bookkeeping per value: the driver's cost dwarfs the
    // engine's on a large import or copy. Cells are bound as they are, and
    // one statement takes many rows, so that the engine's work per
    // statement is done once for all of them.
    if (sqlite3 *engine = SqliteCellReader::engineOf(m_db)) {
        const int width = 2 + (keepIdentity ? 1 : 0) + int(def.fields.size());
        // The -1 only asks for the limit without changing it. With a limit of 999 and 20 values
        // per row, 49 rows fit into one statement; with 5 values per row, 199 would fit and the
        // cap of 64 applies. At least one row is always tried.
        const int most = qMax(1, qMin(kRowsPerInsert, sqlite3_limit(engine, SQLITE_LIMIT_VARIABLE_NUMBER, -1) / width));
        sqlite3_stmt *s = nullptr;
        int prepared = 0; // rows of the statement prepared
        int rc = SQLITE_OK;
        for (qsizetype r = 0; rc == SQLITE_OK && r < rows.size();) {
            const int take = int(qMin<qsizetype>(most, rows.size() - r));
            // The statement is prepared again only when the number of rows changes. With 49 rows
            // per statement, 100 rows go as 49, 49 and 2, which takes two preparations.
            if (take != prepared) {
                sqlite3_finalize(s);
                QStringList all(take, values);
                const QByteArray sql = (insert + all.join(QStringLiteral(", "))).toUtf8();
                // The old statement is already finalized, so its pointer is cleared to keep the
                // finalize after the loop from seeing it again.
                s = nullptr;
                rc = sqlite3_prepare_v2(engine, sql.constData(), int(sql.size()), &s, nullptr);
                prepared = take;
            }
            // SQLite numbers parameters from 1, so row k of a statement starts at 1 + k * width:
            // with a width of 5, the third row starts at 11.
            for (int k = 0; rc == SQLITE_OK && k < take; ++k)
                rc = bindRow(s, 1 + k * width, r + k);
            if (rc == SQLITE_OK) {
                rc = sqlite3_step(s);
                // An insert is finished at SQLITE_DONE, and the reset makes the statement ready
                // for the next group. Any other code is kept in rc and ends the loop.
                rc = rc == SQLITE_DONE ? sqlite3_reset(s) : rc;
            }
            r += take;
        }
        // The message and code are read before the statement is finalized, because SQLite reports
        // them for the latest call on the connection.
        if (rc != SQLITE_OK)
            fail(QSqlError(QCoreApplication::translate("bw::Store", "Unable to insert the rows of %1").arg(def.name),
                           QString::fromUtf8(sqlite3_errmsg(engine)), QSqlError::StatementError,
                           QString::number(sqlite3_extended_errcode(engine))));
        sqlite3_finalize(s);
        return rc == SQLITE_OK;
    }
    QSqlQuery q(m_db);
    if (!q.prepare(insert + values)) {
        fail(q.lastError());
        return false;
    }
    // On other engines one prepared statement runs once per row. The values must be added in the
    // order of the marks; after each exec, positional binding starts again at the first mark.
    for (qsizetype r = 0; r < rows.size(); ++r) {
        q.addBindValue(version);
        q.addBindValue(rows.deleted(r) ? 1 : 0);
        if (keepIdentity)
            q.addBindValue(rows.rowid(r));
        for (int i = 0; i < def.fields.size(); ++i) {
            const QVariant *stored = rows.storedValue(r, i);
            q.addBindValue(stored ? *stored : m_dialect->toStorage(def.fields[i], rows.value(r, i)));
        }
        if (!q.exec()) {
            fail(q.lastError());
            return false;
        }
    }
    return true;
}

namespace {

// Stored rows as a batch of canonical values, or of values in the stored form.
class StoredRowBatch : public RowBatch {
public:
    // Keeps a reference to the list, not a copy, so the list must outlive the batch and stay
    // unchanged while it is used.
    explicit StoredRowBatch(const QList<StoredRow> &rows, bool storedForm = false)
        : m_rows(rows), m_storedForm(storedForm)
    {
    }
    qsizetype size() const override { return m_rows.size(); }
    qint64 rowid(qsizetype row) const override { return m_rows[row].rowid; }
    bool deleted(qsizetype row) const override { return m_rows[row].deleted; }
    QVariant value(qsizetype row, int field) const override { return m_rows[row].values.value(field); }
    // A null result makes insertEach fetch the value through value() and convert it. That happens
    // for canonical batches and also for a field beyond the end of a short row, where value()
    // gives an invalid QVariant.
    const QVariant *storedValue(qsizetype row, int field) const override
    {
        const QVariantList &values = m_rows[row].values;
        return m_storedForm && field < values.size() ? &values[field] : nullptr;
    }

private:
    const QList<StoredRow> &m_rows;
    bool m_storedForm;
};

} // namespace

bool Store::insertRows(const TableDef &def, const QList<StoredRow> &rowsIn, bool keepIdentity)
{
    return insertRows(def, StoredRowBatch(rowsIn), keepIdentity);
}

// For values that are already in the stored form: they skip the dialect's conversion, and the rows
// receive new identities.
bool Store::insertStoredRows(const TableDef &def, const QList<StoredRow> &rows)
{
    return insertRows(def, StoredRowBatch(rows, true), false);
}

// Inserts a whole batch as one new version of the table: rows, version counter and key counter are
// committed together or not at all. With keepIdentity the rows keep their rowids; otherwise the
// database assigns them.
bool Store::insertRows(const TableDef &def, const RowBatch &rowsIn, bool keepIdentity)
{
    if (!beginWrite())
        return false;
    const qint64 version = nextVersion(def.name);
    QStringList names{kVersion, kDeleted}, marks{QStringLiteral("?"), QStringLiteral("?")};
    if (keepIdentity) {
        names << kRowId;
        marks << QStringLiteral("?");
    }
    for (const Field &f : def.fields) {
        names << Dialect::quoted(f.name);
        marks << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                               .arg(Dialect::quoted(rowsTable(def.name)), names.join(QStringLiteral(", ")));
    const QString values = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    qint64 autoKeyMax = 0;
    const int autoKey = def.autoKeyIndex();
    for (qsizetype r = 0; autoKey >= 0 && r < rowsIn.size(); ++r)
        autoKeyMax = qMax(autoKeyMax, rowsIn.value(r, autoKey).toLongLong());
    if (version == 0 || !insertEach(def, insert, values, rowsIn, version, keepIdentity)) {
        rollbackWrite();
        return false;
    }
    if (autoKey >= 0) {
        // Keys given here must never be handed out again.
        QSqlQuery k(m_db);
        // The condition on last_key lets the counter only rise. For inserted keys 7, 12 and 9, a
        // counter at 10 moves to 12, while one at 20 stays as it is.
        if (!exec(k, QStringLiteral("UPDATE bw_autokeys SET last_key = ? WHERE table_name = ? AND last_key < ?"),
                  {autoKeyMax, def.name, autoKeyMax})) {
            rollbackWrite();
            return false;
        }
    }
    if (keepIdentity && m_settings.backend == StoreSettings::Backend::PostgreSQL) {
        QSqlQuery s(m_db);
        // Rowids given explicitly do not advance a PostgreSQL sequence, so later inserts could
        // meet identities already in use. The final false makes the next value exactly the one
        // set: with a highest rowid of 30 the next is 31, and for an empty table it is 1.
        if (!exec(s, QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'bw_rowid'), "
                                    "(SELECT coalesce(max(bw_rowid), 0) + 1 FROM %1), false)")
                         .arg(Dialect::quoted(rowsTable(def.name))),
                  {rowsTable(def.name)})) {
            rollbackWrite();
            return false;
        }
    }
    return commitWrite();
}

bool Store::zap(const QString &table) { return removeStoredRows(table, QString()); }

// Removes for good the rows that are only marked deleted; zap passes no condition and empties the
// table.
bool Store::pack(const QString &table) { return removeStoredRows(table, QStringLiteral(" WHERE bw_deleted <> 0")); }

// Physically deletes the rows `where` picks (every row when empty), as one
// new version of the table.
bool Store::removeStoredRows(const QString &table, const QString &where)
{
    // where is appended to the statement as it stands, so it must begin with a space and hold no
    // placeholders. The version advances even if no row matched, and a failure of either step
    // undoes both.
    if (!beginWrite())
        return false;
    QSqlQuery q(m_db);
    if (!exec(q, QStringLiteral("DELETE FROM %1").arg(Dialect::quoted(rowsTable(table))) + where, {})
        || nextVersion(table) == 0) {
        rollbackWrite();
        return false;
    }
    return commitWrite();
}

} // namespace bw
