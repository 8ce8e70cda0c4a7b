// Store: automatic keys and the key table.

#include "store.h"
#include "storeinternal.h"

#include <QSqlQuery>

namespace bw {

using namespace storeinternal;

// Raises the table's counter in bw_autokeys and commits that at once, or within the savepoint of
// an open transaction(). A key the caller then leaves unused becomes a gap. Returns 0, which is
// never a key, when the table has no automatic key, the store fails or the attempts run out.
qint64 Store::reserveAutoKey(const TableDef &def)
{
    const int keyField = def.autoKeyIndex();
    if (keyField < 0)
        return 0;
    for (int attempt = 0; attempt < kBusyAttempts; ++attempt) {
        if (!beginWrite()) {
            if (m_lastKind == StoreError::Busy)
                continue;
            return 0;
        }
        qint64 key = 0;
        {
            const CachedRun q = run(QStringLiteral("UPDATE bw_autokeys SET last_key = last_key + 1 WHERE table_name = ? "
                                                   "RETURNING last_key"),
                                    {def.name});
            // Without a counter row for the table the UPDATE returns nothing and key stays 0.
            if (q && q->next())
                key = q->value(0).toLongLong();
        }
        if (key > 0) {
            if (commitWrite())
                return key;
            continue;
        }
        // First key of the table: continue after the highest stored key.
        QSqlQuery m(m_db);
        // Reads the rows table, so keys of deleted rows count and are not given out again. With 41
        // as the highest key the first one is 42, which is also stored as last_key, so the next
        // call returns 43; an empty table starts at 1.
        if (exec(m, QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2")
                        .arg(Dialect::quoted(def.fields[keyField].name), Dialect::quoted(rowsTable(def.name))),
                 {})
            && m.next()) {
            const qint64 first = m.value(0).toLongLong();
            m.finish();
            if (run(QStringLiteral("INSERT INTO bw_autokeys (table_name, last_key) VALUES (?, ?)"), {def.name, first})
                && commitWrite())
                return first;
        }
        rollbackWrite();
        // A constraint error is tried again because another copy may have inserted the counter
        // first; the next UPDATE then finds it.
        if (m_lastKind != StoreError::Busy && m_lastKind != StoreError::Constraint)
            return 0;
    }
    return 0;
}

qint64 Store::incrementKeyTable(const QString &name, bool *busy)
{
    if (busy)
        *busy = false;
    const QString rows = Dialect::quoted(rowsTable(QStringLiteral("tblnextkeys")));
    const TableDef *keys = m_schema.table(QStringLiteral("tblnextkeys"));
    for (int attempt = 0; attempt < kBusyAttempts * 2; ++attempt) {
        if (!beginWrite()) {
            if (m_lastKind == StoreError::Busy)
                continue;
            return 0;
        }
        bool read = false, found = false;
        qint64 rowid = 0, key = 1;
        {
            const CachedRun q = run(QStringLiteral("SELECT bw_rowid, ilastkey FROM %1 WHERE ctable = ? AND bw_deleted = 0%2")
                                        .arg(rows, m_dialect->forUpdate()),
                                    {name});
            read = bool(q);
            if (q && q->next()) {
                found = true;
                rowid = q->value(0).toLongLong();
                key = q->value(1).toLongLong() + 1;
            }
        }
        // Tells a failed query from one without a row; otherwise a failure would lead to the
        // insert for a first key.
        if (!read) {
            rollbackWrite();
            continue;
        }
        // The new row version lets readers that ask for rows since a version see the change. It is
        // 0 when the schema lacks the table or no version could be had, and then neither branch
        // writes.
        const qint64 version = keys ? nextVersion(QStringLiteral("tblnextkeys")) : 0;
        // A stored ilastkey of 7 is written back as 8 and 8 is returned; the key counts only once
        // the commit succeeded.
        if (found) {
            if (version != 0
                && run(QStringLiteral("UPDATE %1 SET ilastkey = ?, bw_rowver = ? WHERE bw_rowid = ?").arg(rows),
                       {key, version, rowid})
                && commitWrite())
                return key;
        } else {
            // The first key: the unique index on ctable turns a second
            // simultaneous insert into a failure, and that copy tries again.
            if (version != 0
                && run(QStringLiteral("INSERT INTO %1 (bw_rowver, bw_deleted, ctable, ilastkey) VALUES (?, 0, ?, 1)")
                           .arg(rows),
                       {version, name})
                && commitWrite())
                return 1;
        }
        rollbackWrite();
        if (m_lastKind != StoreError::Busy && m_lastKind != StoreError::Constraint)
            break;
    }
    // Lets the caller tell a 0 caused by another copy's lock from a real failure.
    if (busy)
        *busy = m_lastKind == StoreError::Busy;
    return 0;
}

// Compares in the stored form of the field's type, so the field must be known first. False also
// covers an unknown field and a failed query.
bool Store::liveRowExists(const QString &table, const QString &field, const QVariant &value)
{
    const TableDef def = describe(table);
    const Field *f = def.field(field);
    if (!f)
        return false;
    const CachedRun q = run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND bw_deleted = 0 LIMIT 1")
                                .arg(Dialect::quoted(rowsTable(table)), Dialect::quoted(f->name)),
                            {m_dialect->toStorage(*f, value)});
    return q && q->next();
}

} // namespace bw
