#pragma once

#include "storedrow.h"

#include "data/schema/tabledef.h"

namespace bw {

class Store;

// The integrity rules of the schema's relations, applied inside the write
// transaction of a row: a link must name a live parent, a parent still in
// use cannot be deleted or re-keyed (restrict), or its children go with it
// (cascade). Deleted rows do not count as users.
class IntegrityRules {
public:
    explicit IntegrityRules(Store &store) : m_store(store) {}

    // False with `refusal` set when a rule refuses the write; false with an
    // empty refusal when the store failed.
    bool check(const TableDef &def, const RowWrite &row, const StoredRow &stored, QString *refusal);

private:
    bool parentExists(const QString &table, const QString &field, const QVariant &value, bool *exists);
    bool childExists(const QString &table, const QString &field, const QVariant &value, bool *exists);
    bool deleteChildren(const TableDef &parent, const QVariantList &values, int depth, QString *refusal);
    bool cascadeDelete(const QString &table, const QString &field, const QVariant &value, int depth,
                       QString *refusal);

    Store &m_store;
};

} // namespace bw
