#include "databasecheck.h"

#include "maint/structure/tablesetup.h"

#include "data/store/store.h"

namespace bw {

namespace {

void checkIntegrity(Store &store, DatabaseCheckReport &report)
{
    if (store.settings().backend == StoreSettings::Backend::SQLite) {
        const QueryResult check = store.select(QStringLiteral("PRAGMA integrity_check"));
        if (!check.ok) {
            report.problems << QStringLiteral("The integrity check could not run: %1").arg(check.error);
            return;
        }
        for (const QVariantList &row : check.rows) {
            const QString line = row.value(0).toString();
            if (line != QLatin1String("ok"))
                report.problems << QStringLiteral("Integrity check: %1").arg(line);
        }
        if (report.ok())
            report.done << QStringLiteral("Integrity check: ok");
    }
    // Every table reads back, on either engine.
    for (const QString &table : store.tables()) {
        qint64 count = 0, version = 0;
        if (!store.tableState(table, &count, &version))
            report.problems << QStringLiteral("%1 cannot be read: %2").arg(table.toUpper(), store.lastError());
    }
}

} // namespace

DatabaseCheckReport checkDatabase(Store &store)
{
    DatabaseCheckReport report;
    const TableSetupReport setup = setUpTables(store);
    for (const QString &table : setup.createdTables)
        report.done << QStringLiteral("Table %1 created").arg(table.toUpper());
    for (const QString &field : setup.addedFields)
        report.done << QStringLiteral("Field %1 added").arg(field.toUpper());
    report.problems << setup.failures;
    for (const TableDef &def : store.schema().tables()) {
        if (!store.hasTable(def.name))
            continue;
        const bool had = def.tags.isEmpty() || store.hasIndexes(def.name);
        if (!store.createIndexes(def))
            report.problems << QStringLiteral("The indexes of %1 could not be restored: %2")
                                   .arg(def.name.toUpper(), store.lastError());
        else if (!had)
            report.done << QStringLiteral("Indexes of %1 restored").arg(def.name.toUpper());
    }
    if (report.ok())
        report.done << QStringLiteral("Table structures: in line with the program");
    checkIntegrity(store, report);
    return report;
}

} // namespace bw
