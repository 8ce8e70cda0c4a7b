/*
 * Sorts the tables once, then builds two lookups over them, keyed by lower-case name: table name
 * to position, and field name to the fields that bear it. The queries only read these, and the
 * relation queries scan the list.
 */
#include "schema.h"

#include <algorithm>

namespace bw {

Schema::Schema(QList<TableDef> tables, QList<Relation> relations)
    : m_tables(std::move(tables)), m_relations(std::move(relations))
{
    // Must come before the loop: m_byName stores positions and m_fields stores addresses inside
    // m_tables, so moving or changing a table afterwards would leave both wrong.
    std::sort(m_tables.begin(), m_tables.end(),
              [](const TableDef &a, const TableDef &b) { return a.name < b.name; });
    for (int i = 0; i < m_tables.size(); ++i) {
        m_byName.insert(m_tables[i].name.toLower(), i);
        for (const Field &f : m_tables[i].fields)
            m_fields[f.name.toLower()] << &f;
    }
}

const TableDef *Schema::table(const QString &name) const
{
    // Surrounding blanks are ignored here, but not by the field and relation lookups.
    const auto it = m_byName.constFind(name.trimmed().toLower());
    return it == m_byName.cend() ? nullptr : &m_tables[*it];
}

QList<Relation> Schema::childRelations(const QString &parentTable) const
{
    QList<Relation> result;
    for (const Relation &r : m_relations)
        if (r.parentTable.compare(parentTable, Qt::CaseInsensitive) == 0)
            result.append(r);
    return result;
}

QList<Relation> Schema::parentRelations(const QString &childTable) const
{
    QList<Relation> result;
    for (const Relation &r : m_relations)
        if (r.childTable.compare(childTable, Qt::CaseInsensitive) == 0)
            result.append(r);
    return result;
}

const Field *Schema::anyField(const QString &name) const
{
    const auto it = m_fields.constFind(name.toLower());
    // first() needs no check, since a list exists only once a field was added to it. For bill_flg
    // it is the field of sess_time, which sorts before session because '_' precedes 'i'.
    return it == m_fields.cend() ? nullptr : it->first();
}

QList<const Field *> Schema::fieldsNamed(const QString &name) const
{
    return m_fields.value(name.toLower());
}

} // namespace bw
