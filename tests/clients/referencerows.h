#pragma once

// Rows of the reference tables as the shipped default rows put them in a
// new studio's store, for the countries and studio information tests.

#include "data/store/store.h"

#include <QTest>

namespace bw::test {

inline bool storeRows(Store &store, const char *table, const QList<QVariantList> &values, bool deleted = false)
{
    const TableDef *def = store.schema().table(QLatin1String(table));
    if (!def)
        return false;
    if (!store.hasTable(def->name) && !(store.createTable(*def) && store.createIndexes(*def)))
        return false;
    QList<StoredRow> rows;
    for (const QVariantList &v : values) {
        StoredRow row;
        row.deleted = deleted;
        row.values = v;
        rows << row;
    }
    return store.insertRows(*def, rows);
}

// The three kinds of format and a few countries with their lines.
inline bool storeReference(Store &store)
{
    return storeRows(store, "ctrycfg_flds",
                     {{qint64(1), QStringLiteral("Phone Number")},
                      {qint64(2), QStringLiteral("Zip/Postal Code")},
                      {qint64(3), QStringLiteral("State/Province")}})
        && storeRows(store, "countries",
                     {{QStringLiteral("US"), QStringLiteral("United States"), 1},
                      {QStringLiteral("CA"), QStringLiteral("Canada"), 2},
                      {QStringLiteral("FR"), QStringLiteral("France"), 99}})
        && storeRows(store, "ctry_cfg",
                     {{qint64(1), QStringLiteral("US"), qint64(1), QStringLiteral("(999) 999-9999")},
                      {qint64(2), QStringLiteral("US"), qint64(2), QStringLiteral("99999")},
                      {qint64(3), QStringLiteral("US"), qint64(3), QStringLiteral("!AA")},
                      {qint64(4), QStringLiteral("CA"), qint64(1), QStringLiteral("(999) 999-9999")},
                      {qint64(5), QStringLiteral("CA"), qint64(2), QStringLiteral("!A9A 9A9")},
                      {qint64(6), QStringLiteral("CA"), qint64(3), QStringLiteral("!AA")}});
}

// "code:kind=format" of every stored line, deleted ones marked "(deleted)",
// in order of code and kind.
inline QStringList storedLines(Store &store)
{
    QStringList out;
    const QueryResult r = store.select(QStringLiteral(
        "SELECT ctry_cde, cfgfld_fk, cfgfmt_dsc, bw_deleted FROM ctry_cfg_rows ORDER BY ctry_cde, cfgfld_fk, bw_deleted"));
    for (const QVariantList &row : r.rows)
        out << QStringLiteral("%1:%2=%3%4")
                   .arg(row[0].toString().trimmed(), row[1].toString(), row[2].toString().trimmed(),
                        row[3].toInt() ? QStringLiteral(" (deleted)") : QString());
    return out;
}

} // namespace bw::test
