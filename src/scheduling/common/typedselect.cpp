#include "typedselect.h"

#include "data/schema/schema.h"
#include "data/store/store.h"

namespace bw {

QList<QVariantList> typedselect(Store &store, const QString &table, QStringList fields, const QString &where,
                                const QVariantList &params, bool *ok)
{
    if (ok)
        *ok = false;
    const TableDef *def = store.schema().table(table);
    if (!def)
        return {};
    if (fields.isEmpty())
        for (const Field &f : def->fields)
            fields << f.name;
    QList<const Field *> known;
    QStringList columns;
    for (int i = 0; i < fields.size(); ++i) {
        const Field *f = def->field(fields[i]);
        if (!f)
            return {};
        known << f;
        // Column names no table uses, so that the values come back as stored.
        columns << QStringLiteral("%1 AS bwtyped_%2").arg(f->name).arg(i);
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), def->name);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    const QueryResult result = store.select(sql, params);
    if (!result.ok)
        return {};
    QList<QVariantList> rows;
    rows.reserve(result.rows.size());
    for (const QVariantList &raw : result.rows) {
        QVariantList row;
        row.reserve(raw.size());
        for (int i = 0; i < raw.size(); ++i)
            row << store.dialect().fromStorage(*known[i], raw[i]);
        rows << row;
    }
    if (ok)
        *ok = true;
    return rows;
}

} // namespace bw
