/*
 * Builds and runs a SELECT on a single table from its schema definition.
 */
#include "typedselect.h"

#include "data/schema/schema.h"
#include "data/store/store.h"

namespace bw {

QList<QVariantList> typedselect(Store &store, const QString &table, QStringList fields, const QString &where,
                                const QVariantList &params, bool *ok)
{
    // Cleared first, so each early return reports failure; an empty list with ok true means that
    // no row matched.
    if (ok)
        *ok = false;
    const TableDef *def = store.schema().table(table);
    if (!def)
        return {};
    if (fields.isEmpty())
        for (const Field &f : def->fields)
            fields << f.name;
    // Field names are checked against the schema before they enter the SQL text. The where text is
    // inserted as given, so values belong in params.
    for (const QString &name : fields)
        if (!def->field(name))
            return {};
    // The store types each column by the stored field it reads.
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(fields.join(QStringLiteral(", ")), def->name);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    QueryResult result = store.select(sql, params, def->fields);
    if (!result.ok)
        return {};
    if (ok)
        *ok = true;
    return std::move(result.rows);
}

} // namespace bw
