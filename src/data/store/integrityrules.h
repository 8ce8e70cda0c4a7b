#pragma once

#include "storedrow.h"

#include "data/schema/relation.h"
#include "data/schema/tabledef.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace bw {

class Store;

// The integrity rules of the schema's relations, applied inside the write
// transaction of a row: a link must name a live parent, a parent still in
// use cannot be deleted or re-keyed (restrict), or its children go with it
// (cascade). Deleted rows do not count as users. Which relations and fields
// concern a table is worked out once per table.
class IntegrityRules {
public:
    explicit IntegrityRules(Store &store) : m_store(store) {}

    // Whether any rule looks at this write of a stored row; a write no rule
    // looks at needs no check.
    bool concerns(const TableDef &def, const RowWrite &row);
    // False with `refusal` set when a rule refuses the write; false with an
    // empty refusal when the store failed.
    bool check(const TableDef &def, const RowWrite &row, const StoredRow &stored, QString *refusal);

private:
    struct Link {
        Relation relation;
        int field = -1; // index in the table's fields
    };
    struct Plan {
        QStringList fieldNames;       // of the description the plan was made for
        QList<Link> parents;          // links of this table that must name a live parent
        QList<Link> children;         // relations to this table's keys
        std::vector<bool> watched;    // fields some rule looks at when changed
    };
    const Plan &plan(const TableDef &def);
    bool rowExists(const QString &table, const QString &field, const QVariant &value, bool *exists);
    bool deleteChildren(const TableDef &parent, const QVariantList &values, int depth, QString *refusal);
    bool cascadeDelete(const QString &table, const QString &field, const QVariant &value, int depth,
                       QString *refusal);

    Store &m_store;
    QHash<QString, Plan> m_plans;
};

} // namespace bw
