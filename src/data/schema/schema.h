#pragma once

#include "relation.h"
#include "tabledef.h"

#include <QHash>
#include <QList>

namespace bw {

// The single description of the database: every table with its fields and
// tags, every relation with its integrity rules. Tables are created from it,
// maintenance checks structures and rebuilds indexes from it, and it is
// shipped as the metadata tables.
class Schema {
public:
    Schema(QList<TableDef> tables, QList<Relation> relations);

    // The studio database.
    static const Schema &brindle();

    const QList<TableDef> &tables() const { return m_tables; } // alphabetical
    const QList<Relation> &relations() const { return m_relations; }
    const TableDef *table(const QString &name) const;          // case-insensitive
    QList<Relation> childRelations(const QString &parentTable) const;
    QList<Relation> parentRelations(const QString &childTable) const;
    // A field of that name in any table (first in table order).
    const Field *anyField(const QString &name) const;
    // Every field of that name, in table order: two tables may hold fields
    // of one name but other types (a time entry's start is a date-time, a
    // project's a date).
    QList<const Field *> fieldsNamed(const QString &name) const;

private:
    QList<TableDef> m_tables;
    QList<Relation> m_relations;
    QHash<QString, int> m_byName;
    QHash<QString, QList<const Field *>> m_fields;
};

} // namespace bw
