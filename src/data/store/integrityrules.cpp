#include "integrityrules.h"

#include "store.h"

#include "data/values/fieldvalue.h"

#include <QSqlQuery>

namespace bw {

namespace {
bool isBlankLink(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().trimmed().isEmpty();
    return value.toLongLong() == 0;
}

constexpr int kMaxDepth = 8;
} // namespace

bool IntegrityRules::parentExists(const QString &table, const QString &field, const QVariant &value, bool *exists)
{
    const TableDef *def = m_store.schema().table(table);
    const Field *f = def ? def->field(field) : nullptr;
    if (!f || !m_store.hasTable(table)) {
        *exists = false;
        return true;
    }
    QSqlQuery q(m_store.m_db);
    if (!m_store.exec(q, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND bw_deleted = 0 LIMIT 1")
                             .arg(Dialect::quoted(Store::rowsTable(table)), Dialect::quoted(f->name)),
                      {m_store.dialect().toStorage(*f, value)}))
        return false;
    *exists = q.next();
    return true;
}

bool IntegrityRules::childExists(const QString &table, const QString &field, const QVariant &value, bool *exists)
{
    *exists = false;
    if (!m_store.hasTable(table))
        return true;
    return parentExists(table, field, value, exists);
}

bool IntegrityRules::check(const TableDef &def, const RowWrite &row, const StoredRow &stored, QString *refusal)
{
    const Schema &schema = m_store.schema();
    const bool isNew = row.rowid == 0;
    const bool recalled = !isNew && row.deletedChanged && !row.deleted;
    const bool deleting = !isNew && row.deletedChanged && row.deleted;

    if (!row.deleted) {
        for (const Relation &r : schema.parentRelations(def.name)) {
            if (r.onInsert != Rule::Restrict)
                continue;
            const int i = def.fieldIndex(r.childField);
            if (i < 0 || !(isNew || recalled || row.changed.value(i)))
                continue;
            const QVariant value = row.values.value(i);
            if (isBlankLink(value))
                continue;
            bool exists = false;
            if (!parentExists(r.parentTable, r.parentField, value, &exists))
                return false;
            if (!exists) {
                *refusal = QStringLiteral("%1.%2 %3 names no row of %4.")
                               .arg(def.name.toUpper(), r.childField.toUpper(), value.toString(),
                                    r.parentTable.toUpper());
                return false;
            }
        }
    }
    if (isNew)
        return true;
    if (deleting)
        return deleteChildren(def, stored.values, 0, refusal);
    for (const Relation &r : schema.childRelations(def.name)) {
        const int i = def.fieldIndex(r.parentField);
        if (i < 0 || !row.changed.value(i) || row.deleted)
            continue;
        const QVariant before = stored.values.value(i);
        if (isBlankLink(before) || fieldvalue::equal(def.fields[i], before, row.values.value(i)))
            continue;
        bool used = false;
        if (!childExists(r.childTable, r.childField, before, &used))
            return false;
        if (used && r.onUpdate == Rule::Restrict) {
            *refusal = QStringLiteral("%1 %2 is still used by %3.")
                           .arg(def.name.toUpper(), before.toString(), r.childTable.toUpper());
            return false;
        }
        if (used && r.onUpdate == Rule::Cascade) {
            const TableDef *child = schema.table(r.childTable);
            const Field *f = child ? child->field(r.childField) : nullptr;
            const qint64 version = m_store.nextVersion(r.childTable);
            QSqlQuery q(m_store.m_db);
            if (!f || version == 0
                || !m_store.exec(q, QStringLiteral("UPDATE %1 SET %2 = ?, bw_rowver = ? WHERE %2 = ?")
                                        .arg(Dialect::quoted(Store::rowsTable(r.childTable)), Dialect::quoted(f->name)),
                                 {m_store.dialect().toStorage(*f, row.values.value(i)), version,
                                  m_store.dialect().toStorage(*f, before)}))
                return false;
        }
    }
    return true;
}

bool IntegrityRules::deleteChildren(const TableDef &parent, const QVariantList &values, int depth, QString *refusal)
{
    if (depth > kMaxDepth)
        return true;
    for (const Relation &r : m_store.schema().childRelations(parent.name)) {
        const int i = parent.fieldIndex(r.parentField);
        if (i < 0 || r.onDelete == Rule::Ignore)
            continue;
        const QVariant key = values.value(i);
        if (isBlankLink(key))
            continue;
        if (r.onDelete == Rule::Restrict) {
            bool used = false;
            if (!childExists(r.childTable, r.childField, key, &used))
                return false;
            if (used) {
                *refusal = QStringLiteral("%1 %2 cannot be deleted: %3 rows still use it.")
                               .arg(parent.name.toUpper(), key.toString(), r.childTable.toUpper());
                return false;
            }
        } else if (!cascadeDelete(r.childTable, r.childField, key, depth + 1, refusal)) {
            return false;
        }
    }
    return true;
}

bool IntegrityRules::cascadeDelete(const QString &table, const QString &field, const QVariant &value, int depth,
                                   QString *refusal)
{
    const TableDef *def = m_store.schema().table(table);
    const Field *f = def ? def->field(field) : nullptr;
    if (!f || !m_store.hasTable(table))
        return true;
    QList<StoredRow> children;
    {
        QSqlQuery q(m_store.m_db);
        if (!m_store.exec(q, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND bw_deleted = 0")
                                 .arg(m_store.selectList(*def), Dialect::quoted(Store::rowsTable(table)),
                                      Dialect::quoted(f->name)),
                          {m_store.dialect().toStorage(*f, value)}))
            return false;
        while (q.next()) {
            StoredRow row;
            row.rowid = q.value(0).toLongLong();
            for (int i = 0; i < def->fields.size(); ++i)
                row.values << m_store.dialect().fromStorage(def->fields[i], q.value(3 + i));
            children << row;
        }
    }
    if (children.isEmpty())
        return true;
    for (const StoredRow &child : children)
        if (!deleteChildren(*def, child.values, depth, refusal))
            return false;
    const qint64 version = m_store.nextVersion(table);
    QSqlQuery u(m_store.m_db);
    return version != 0
        && m_store.exec(u, QStringLiteral("UPDATE %1 SET bw_deleted = 1, bw_rowver = ? WHERE %2 = ? AND bw_deleted = 0")
                               .arg(Dialect::quoted(Store::rowsTable(table)), Dialect::quoted(f->name)),
                        {version, m_store.dialect().toStorage(*f, value)});
}

} // namespace bw
