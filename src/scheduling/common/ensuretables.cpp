/*
 * Looks each name up in the store's schema and creates missing tables in list order, stopping at
 * the first failure.
 */
#include "ensuretables.h"

#include "data/schema/schema.h"
#include "data/store/store.h"

namespace bw {

bool ensuretables(Store *store, const QStringList &tables)
{
    if (!store)
        return false;
    for (const QString &name : tables) {
        const TableDef *def = store->schema().table(name);
        // A name the schema does not know is a failure too; tables created before it are not
        // removed here.
        if (!def || (!store->hasTable(def->name) && !store->createTable(*def)))
            return false;
    }
    return true;
}

} // namespace bw
