/*
 * Creates each schema table missing from the store, then adds single fields missing from tables
 * already there; a failure becomes a report line and the loop goes on.
 */
#include "tablesetup.h"

#include "data/core/callstack.h"
#include "data/schema/schema.h"
#include "data/store/store.h"

namespace bw {

TableSetupReport setUpTables(Store &store)
{
    BW_SCOPE();
    TableSetupReport report;
    for (const TableDef &def : store.schema().tables()) {
        if (!store.hasTable(def.name)) {
            if (store.createTable(def) && store.createIndexes(def))
                report.createdTables << def.name;
            else
                report.failures << QStringLiteral("%1: %2").arg(def.name, store.lastError());
            // A table created just now comes from the current definition, so the field comparison
            // is only for older tables.
            continue;
        }
        const QStringList stored = store.storedFields(def.name);
        for (const Field &field : def.fields) {
            if (stored.contains(field.name))
                continue;
            if (store.addField(def, field))
                report.addedFields << def.name + QLatin1Char('.') + field.name;
            else
                report.failures << QStringLiteral("%1.%2: %3").arg(def.name, field.name, store.lastError());
        }
    }
    return report;
}

} // namespace bw
