// Store: tables, their views and indexes.

#include "store.h"
#include "storeinternal.h"

#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>

namespace bw {

using namespace storeinternal;

// Finds the tables through their row storage and caches the names in lower case. A failed query
// leaves the cache empty, so the next call asks again.
QStringList Store::tables()
{
    if (m_tableCache.isEmpty()) {
        QSqlQuery q(m_db);
        if (exec(q, m_dialect->listTablesSql(), {})) {
            while (q.next()) {
                const QString name = q.value(0).toString().toLower();
                // "customer_rows" is listed as "customer": chopped(5) takes off the five
                // characters of the suffix, so the two must change together.
                if (name.endsWith(QLatin1String("_rows")))
                    m_tableCache << name.chopped(5);
            }
        }
    }
    return m_tableCache;
}

bool Store::hasTable(const QString &table)
{
    return tables().contains(table.trimmed().toLower());
}

// The fields a table really has, read from the database and not from the schema, without the
// store's own bw_ columns.
QStringList Store::storedFields(const QString &table)
{
    QStringList result;
    const QSqlRecord record = m_db.record(rowsTable(table));
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i).toLower();
        if (!name.startsWith(QLatin1String("bw_")))
            result << name;
    }
    return result;
}

TableDef Store::describe(const QString &table)
{
    // The schema's definition wins; only a table it does not know is described from its stored
    // columns.
    if (const TableDef *def = m_schema.table(table))
        return *def;
    TableDef def;
    def.name = table.trimmed().toLower();
    const QSqlRecord record = m_db.record(rowsTable(table));
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i).toLower();
        if (name.startsWith(QLatin1String("bw_")))
            continue;
        Field f;
        f.name = name;
        const Field *known = m_schema.anyField(name);
        // A name the schema uses for some field lends its whole definition, with autoKey cleared.
        // Other columns take their type from what the driver reports, and a type that matches no
        // case becomes Memo.
        if (known) {
            f = *known;
            f.autoKey = false;
        } else {
            switch (record.field(i).metaType().id()) {
            case QMetaType::Int:
            case QMetaType::LongLong: f.type = FieldType::Integer; break;
            case QMetaType::Bool: f.type = FieldType::Logical; break;
            case QMetaType::QDate: f.type = FieldType::Date; break;
            case QMetaType::QDateTime: f.type = FieldType::DateTime; break;
            default: f.type = FieldType::Memo; break;
            }
        }
        def.fields << f;
    }
    return def;
}

// The view shows the live rows under the table's plain name. It names its columns one by one, so
// it has to be made again when a field is added. Fields of `def` that are not stored are passed
// over, as selecting them would make CREATE VIEW fail.
bool Store::createView(const TableDef &def)
{
    QSqlQuery q(m_db);
    QStringList columns;
    const QStringList stored = storedFields(def.name);
    for (const Field &f : def.fields)
        if (stored.contains(f.name))
            columns << Dialect::quoted(f.name);
    // Without a shared column there is nothing to select; this counts as success and leaves an
    // existing view in place.
    if (columns.isEmpty())
        return true;
    return exec(q, QStringLiteral("DROP VIEW IF EXISTS %1").arg(Dialect::quoted(def.name)), {})
        && exec(q, QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3 WHERE bw_deleted = 0")
                       .arg(Dialect::quoted(def.name), columns.join(QStringLiteral(", ")),
                            Dialect::quoted(rowsTable(def.name))),
                {});
}

// Storage, version row, view and indexes are made between beginWrite() and commitWrite(), and a
// failure on the way goes through rollbackWrite(). If the table is already there, only its view is
// made again.
bool Store::createTable(const TableDef &def)
{
    QStringList columns{m_dialect->rowIdColumn(), QStringLiteral("bw_rowver BIGINT NOT NULL DEFAULT 0"),
                        QStringLiteral("bw_deleted SMALLINT NOT NULL DEFAULT 0")};
    for (const Field &f : def.fields)
        columns << Dialect::quoted(f.name) + QLatin1Char(' ') + m_dialect->columnType(f);
    if (!beginWrite())
        return false;
    // Another copy may be creating the same table at this moment: the lock
    // lets one create it, and the others find it when they get the lock.
    QSqlQuery q(m_db);
    const QString lock = m_dialect->tableSetLock();
    if (!lock.isEmpty() && !exec(q, lock, {})) {
        rollbackWrite();
        return false;
    }
    // The list may have been read before the lock was held; dropping it makes hasTable() ask the
    // database again.
    m_tableCache.clear();
    if (hasTable(def.name)) {
        if (!createView(def)) {
            rollbackWrite();
            return false;
        }
        return commitWrite();
    }
    forgetStatements();
    // The && chain stops at the first statement that fails. The version row is deleted before it
    // is inserted because dropTable() leaves the old one behind.
    bool ok = exec(q, QStringLiteral("CREATE TABLE %1 (%2)")
                          .arg(Dialect::quoted(rowsTable(def.name)), columns.join(QStringLiteral(", "))),
                   {})
        && exec(q, QStringLiteral("CREATE INDEX %1 ON %2 (bw_rowver)")
                       .arg(Dialect::quoted(def.name + QStringLiteral("__rowver")),
                            Dialect::quoted(rowsTable(def.name))),
                {})
        && exec(q, QStringLiteral("DELETE FROM bw_versions WHERE table_name = ?"), {def.name})
        && exec(q, QStringLiteral("INSERT INTO bw_versions (table_name, version) VALUES (?, 0)"), {def.name});
    // The hasTable() call above may have filled the cache with a list that lacks the new table.
    m_tableCache.clear();
    ok = ok && createView(def) && createIndexes(def);
    if (!ok) {
        rollbackWrite();
        m_tableCache.clear();
        return false;
    }
    m_tableCache.clear();
    return commitWrite();
}

// Opens no write transaction of its own, unlike createTable(). The view goes first because it
// selects from the rows table, and PostgreSQL does not drop a table that a view depends on.
bool Store::dropTable(const QString &table)
{
    forgetStatements();
    QSqlQuery q(m_db);
    const bool ok = exec(q, QStringLiteral("DROP VIEW IF EXISTS %1").arg(Dialect::quoted(table)), {})
        && exec(q, QStringLiteral("DROP TABLE IF EXISTS %1").arg(Dialect::quoted(rowsTable(table))), {});
    m_tableCache.clear();
    return ok;
}

// Index names carry the table name, so the old ones are dropped here; they are not rebuilt, which
// is the work of createIndexes(). `def` must bear the new name, since createView() takes the name
// of both view and storage from it.
bool Store::renameTable(const QString &from, const QString &to, const TableDef &def)
{
    forgetStatements();
    QSqlQuery q(m_db);
    const bool ok = dropIndexes(from)
        && exec(q, QStringLiteral("DROP VIEW IF EXISTS %1").arg(Dialect::quoted(from)), {})
        && exec(q, m_dialect->renameTableSql(rowsTable(from), rowsTable(to)), {})
        && exec(q, QStringLiteral("DELETE FROM bw_versions WHERE table_name = ?"), {to.toLower()})
        && exec(q, QStringLiteral("INSERT INTO bw_versions (table_name, version) VALUES (?, 0)"), {to.toLower()});
    m_tableCache.clear();
    return ok && createView(def);
}

// `def` must already hold the new field: createView() shows just the fields that are both in `def`
// and stored.
bool Store::addField(const TableDef &def, const Field &field)
{
    forgetStatements();
    QSqlQuery q(m_db);
    const bool ok = exec(q, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                .arg(Dialect::quoted(rowsTable(def.name)), Dialect::quoted(field.name),
                                     m_dialect->columnType(field)),
                         {});
    return ok && createView(def);
}

// Looks for index names that start with "<table>__", apart from the row version index that
// createTable() makes. A failed query gives false as well.
bool Store::hasIndexes(const QString &table)
{
    QSqlQuery q(m_db);
    if (!exec(q, m_dialect->listIndexesSql(), {rowsTable(table)}))
        return false;
    const QString prefix = table.toLower() + QStringLiteral("__");
    while (q.next()) {
        const QString name = q.value(0).toString().toLower();
        if (name.startsWith(prefix) && name != prefix + QStringLiteral("rowver"))
            return true;
    }
    return false;
}

// IF NOT EXISTS lets this run again over a table that already has some of its indexes.
bool Store::createIndexes(const TableDef &def)
{
    QSqlQuery q(m_db);
    const QString rows = Dialect::quoted(rowsTable(def.name));
    QStringList covered;
    for (const Tag &tag : def.tags) {
        QStringList parts;
        for (const KeyPart &p : tag.parts)
            parts << Dialect::quoted(p.field);
        // An index on (a, b) also serves lookups by a, so the first field of a tag needs no link
        // index further down.
        covered << tag.parts.value(0).field;
        if (!exec(q, QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                         .arg(tag.isUniqueKey() ? QStringLiteral("UNIQUE ") : QString(),
                              Dialect::quoted(def.name + QStringLiteral("__") + tag.name), rows,
                              parts.join(QStringLiteral(", "))),
                     {}))
            return false;
    }
    // A parent that relations find by a code of its own (not its key) has
    // one live row per code; rows may wait with an empty code.
    QStringList codes;
    for (const Relation &r : m_schema.childRelations(def.name)) {
        const Field *f = def.field(r.parentField);
        if (!f || f->type != FieldType::Text || codes.contains(r.parentField))
            continue;
        codes << r.parentField;
        // Two live rows with the code "A1" are refused, while deleted rows with "A1" and rows with
        // an empty code do not count.
        if (!exec(q, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3) WHERE %3 <> '' AND bw_deleted = 0")
                         .arg(Dialect::quoted(def.name + QStringLiteral("__code_") + r.parentField), rows,
                              Dialect::quoted(r.parentField)),
                     {}))
            return false;
    }
    // Links are looked up by every integrity check.
    for (const Relation &r : m_schema.parentRelations(def.name)) {
        if (covered.contains(r.childField) || def.fieldIndex(r.childField) < 0)
            continue;
        covered << r.childField;
        if (!exec(q, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                         .arg(Dialect::quoted(def.name + QStringLiteral("__link_") + r.childField), rows,
                              Dialect::quoted(r.childField)),
                     {}))
            return false;
    }
    return true;
}

bool Store::dropIndexes(const QString &table)
{
    QSqlQuery q(m_db);
    if (!exec(q, m_dialect->listIndexesSql(), {rowsTable(table)}))
        return false;
    // The names are gathered first because running DROP INDEX on the same query object discards
    // the list being read.
    QStringList names;
    const QString prefix = table.toLower() + QStringLiteral("__");
    while (q.next()) {
        const QString name = q.value(0).toString().toLower();
        if (name.startsWith(prefix) && name != prefix + QStringLiteral("rowver"))
            names << name;
    }
    for (const QString &name : names)
        if (!exec(q, QStringLiteral("DROP INDEX IF EXISTS %1").arg(Dialect::quoted(name)), {}))
            return false;
    return true;
}

} // namespace bw
