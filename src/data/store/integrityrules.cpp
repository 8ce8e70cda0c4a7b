/*
 * Tests one row write against the schema's relations and carries out the cascades it sets off.
 * concerns() tells from a cached plan whether a check is needed; check() then looks up parents for
 * the row's links and turns to the child tables when a key changes or the row is deleted.
 * deleteChildren() and cascadeDelete() call each other down the child tables. A refusal can come
 * after some children have been updated, so only a rollback of the surrounding transaction undoes
 * those.
 */
#include "integrityrules.h"

#include "cachedrun.h"
#include "store.h"

#include "data/values/fieldvalue.h"

#include <QCoreApplication>

namespace bw {

namespace {
// A blank link points to no parent and is not checked: an empty or all-blank string, or a value
// that reads as 0, as a null number does.
bool isBlankLink(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().trimmed().isEmpty();
    return value.toLongLong() == 0;
}

QStringList namesOf(const TableDef &def)
{
    QStringList names;
    names.reserve(def.fields.size());
    for (const Field &f : def.fields)
        names << f.name;
    return names;
}

// Ends the recursion when relations form a loop. Rows are marked deleted only after their own
// children were visited, so a loop in the data would not end by itself. Depths 0 to 8 are
// followed.
constexpr int kMaxDepth = 8;
} // namespace

// Gives the table's cached plan, made on first use. The names are compared in order because links
// and `watched` hold positions in def.fields: with a field inserted in front, position 2 would
// mean another field.
const IntegrityRules::Plan &IntegrityRules::plan(const TableDef &def)
{
    auto it = m_plans.find(def.name);
    if (it != m_plans.end() && it->fieldNames.size() == def.fields.size()) {
        bool same = true;
        for (int i = 0; i < def.fields.size() && same; ++i)
            same = it->fieldNames[i] == def.fields[i].name;
        if (same)
            return *it;
    }
    // Made again for a description with other fields (an older table).
    Plan p;
    p.fieldNames = namesOf(def);
    p.watched.assign(size_t(def.fields.size()), false);
    const Schema &schema = m_store.schema();
    for (const Relation &r : schema.parentRelations(def.name)) {
        const int i = def.fieldIndex(r.childField);
        // Only relations that restrict inserts demand a live parent; their link fields are watched
        // as well.
        if (i < 0 || r.onInsert != Rule::Restrict)
            continue;
        p.parents << Link{r, i};
        p.watched[size_t(i)] = true;
    }
    for (const Relation &r : schema.childRelations(def.name)) {
        const int i = def.fieldIndex(r.parentField);
        if (i < 0)
            continue;
        // The link is kept even when key changes are ignored, because a delete still needs it;
        // just the watching depends on onUpdate.
        p.children << Link{r, i};
        if (r.onUpdate != Rule::Ignore)
            p.watched[size_t(i)] = true;
    }
    return *m_plans.insert(def.name, p);
}

// A new row has no children yet, so only its parents count. A delete or recall is always checked,
// a row that stays deleted never, and any other write only when a watched field changed.
bool IntegrityRules::concerns(const TableDef &def, const RowWrite &row)
{
    const Plan &p = plan(def);
    if (row.rowid == 0)
        return !p.parents.isEmpty();
    if (row.deletedChanged)
        return true;
    if (row.deleted)
        return false;
    for (int i = 0; i < def.fields.size(); ++i)
        if (p.watched[size_t(i)] && row.changed.value(i))
            return true;
    return false;
}

// The return value tells whether the store could answer, `exists` what it answered. An unknown
// table or field, or a table the store does not have, counts as holding no such row.
bool IntegrityRules::rowExists(const QString &table, const QString &field, const QVariant &value, bool *exists)
{
    *exists = false;
    const TableDef *def = m_store.schema().table(table);
    const Field *f = def ? def->field(field) : nullptr;
    if (!f || !m_store.hasTable(table))
        return true;
    const CachedRun q = m_store.run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND bw_deleted = 0 LIMIT 1")
                                        .arg(Dialect::quoted(Store::rowsTable(table)), Dialect::quoted(f->name)),
                                    {m_store.dialect().toStorage(*f, value)});
    if (!q)
        return false;
    *exists = q->next();
    return true;
}

// Parents are checked first, then children. The refusal text is set only where a rule says no; a
// failed statement returns false without touching it.
bool IntegrityRules::check(const TableDef &def, const RowWrite &row, const StoredRow &stored, QString *refusal)
{
    const Plan &p = plan(def);
    const bool isNew = row.rowid == 0;
    const bool recalled = !isNew && row.deletedChanged && !row.deleted;
    const bool deleting = !isNew && row.deletedChanged && row.deleted;

    if (!row.deleted) {
        for (const Link &link : p.parents) {
            // A recalled row has all its links checked, changed or not, since a parent may have
            // been deleted while the row was.
            if (!(isNew || recalled || row.changed.value(link.field)))
                continue;
            const QVariant value = row.values.value(link.field);
            if (isBlankLink(value))
                continue;
            bool exists = false;
            if (!rowExists(link.relation.parentTable, link.relation.parentField, value, &exists))
                return false;
            if (!exists) {
                *refusal = QCoreApplication::translate("bw::IntegrityRules", "%1.%2 %3 names no row of %4.")
                               .arg(def.name.toUpper(), link.relation.childField.toUpper(), value.toString(),
                                    link.relation.parentTable.toUpper());
                return false;
            }
        }
    }
    if (isNew)
        return true;
    // The children hold the key as it is stored, so the stored values are used and not those being
    // written.
    if (deleting)
        return deleteChildren(def, stored.values, 0, refusal);
    if (row.deleted)
        return true;
    for (const Link &link : p.children) {
        const Relation &r = link.relation;
        const int i = link.field;
        if (!row.changed.value(i) || r.onUpdate == Rule::Ignore)
            continue;
        const QVariant before = stored.values.value(i);
        // A field can be flagged as changed and still hold an equal value; then no child needs a
        // look.
        if (isBlankLink(before) || fieldvalue::equal(def.fields[i], before, row.values.value(i)))
            continue;
        // The old key is searched for: when A1 becomes A2, live children with A1 make Restrict
        // refuse and Cascade rewrite them to A2.
        bool used = false;
        if (!rowExists(r.childTable, r.childField, before, &used))
            return false;
        if (used && r.onUpdate == Rule::Restrict) {
            *refusal = QCoreApplication::translate("bw::IntegrityRules", "%1 %2 is still used by %3.")
                           .arg(def.name.toUpper(), before.toString(), r.childTable.toUpper());
            return false;
        }
        if (used && r.onUpdate == Rule::Cascade) {
            const TableDef *child = m_store.schema().table(r.childTable);
            const Field *f = child ? child->field(r.childField) : nullptr;
            // One version is taken for the whole UPDATE, so all children changed by it share that
            // number; 0 is treated as a failure.
            const qint64 version = m_store.nextVersion(r.childTable);
            if (!f || version == 0)
                return false;
            const CachedRun u = m_store.run(
                QStringLiteral("UPDATE %1 SET %2 = ?, bw_rowver = ? WHERE %2 = ?")
                    .arg(Dialect::quoted(Store::rowsTable(r.childTable)), Dialect::quoted(f->name)),
                {m_store.dialect().toStorage(*f, row.values.value(i)), version, m_store.dialect().toStorage(*f, before)});
            if (!u)
                return false;
        }
    }
    return true;
}

// `values` are the stored values of the row being deleted. Restrict refuses at the first relation
// with a live child, also when that row is itself reached by a cascade.
bool IntegrityRules::deleteChildren(const TableDef &parent, const QVariantList &values, int depth, QString *refusal)
{
    if (depth > kMaxDepth)
        return true;
    for (const Link &link : plan(parent).children) {
        const Relation &r = link.relation;
        if (r.onDelete == Rule::Ignore)
            continue;
        const QVariant key = values.value(link.field);
        if (isBlankLink(key))
            continue;
        if (r.onDelete == Rule::Restrict) {
            bool used = false;
            if (!rowExists(r.childTable, r.childField, key, &used))
                return false;
            if (used) {
                *refusal = QCoreApplication::translate("bw::IntegrityRules", "%1 %2 cannot be deleted: %3 rows still use it.")
                               .arg(parent.name.toUpper(), key.toString(), r.childTable.toUpper());
                return false;
            }
        } else if (!cascadeDelete(r.childTable, r.childField, key, depth + 1, refusal)) {
            return false;
        }
    }
    return true;
}

// Works from the bottom up: reads the live children, lets deleteChildren() handle what hangs on
// each, and marks them deleted last. A Restrict further down thus stops the levels above it before
// they are marked.
bool IntegrityRules::cascadeDelete(const QString &table, const QString &field, const QVariant &value, int depth,
                                   QString *refusal)
{
    const TableDef *def = m_store.schema().table(table);
    const Field *f = def ? def->field(field) : nullptr;
    if (!f || !m_store.hasTable(table))
        return true;
    const QVariant key = m_store.dialect().toStorage(*f, value);
    QList<StoredRow> children;
    {
        // The rows are collected and the run ended before the recursion, which runs statements of
        // its own on the same store.
        const CachedRun q = m_store.run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND bw_deleted = 0")
                                            .arg(m_store.selectList(*def), Dialect::quoted(Store::rowsTable(table)),
                                                 Dialect::quoted(f->name)),
                                        {key});
        if (!q)
            return false;
        while (q->next()) {
            StoredRow row;
            m_store.decodeRow(*q, *def, &row);
            children << row;
        }
    }
    // Without children no version is taken and nothing is written.
    if (children.isEmpty())
        return true;
    for (const StoredRow &child : children)
        if (!deleteChildren(*def, child.values, depth, refusal))
            return false;
    const qint64 version = m_store.nextVersion(table);
    if (version == 0)
        return false;
    // Rows deleted earlier are left out, so they keep their version.
    const CachedRun u = m_store.run(
        QStringLiteral("UPDATE %1 SET bw_deleted = 1, bw_rowver = ? WHERE %2 = ? AND bw_deleted = 0")
            .arg(Dialect::quoted(Store::rowsTable(table)), Dialect::quoted(f->name)),
        {version, key});
    return bool(u);
}

} // namespace bw
