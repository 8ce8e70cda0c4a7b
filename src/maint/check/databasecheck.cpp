/*
 * Brings the table structures in line through dbcmaint and then tests whether the data can be
 * read, gathering both results in one report. The structures go first, so that tables added by
 * that step are read back as well. Problems are collected and do not stop the check, except that
 * an integrity check that cannot run skips the reading.
 */
#include "databasecheck.h"

#include "maint/structure/dbcmaint.h"

#include "data/store/store.h"

#include <QCoreApplication>

namespace bw {

namespace {

void checkIntegrity(Store &store, DatabaseCheckReport &report)
{
    if (store.settings().backend == StoreSettings::Backend::SQLite) {
        const QueryResult check = store.select(QStringLiteral("PRAGMA integrity_check"));
        if (!check.ok) {
            report.problems << QCoreApplication::translate("bw::databasecheck", "The integrity check could not run: %1").arg(check.error);
            return;
        }
        // SQLite answers with one row "ok" or with a row per problem; each other line becomes a
        // problem of its own, and the "ok" line is reported once, after the loop.
        bool clean = true;
        for (const QVariantList &row : check.rows) {
            const QString line = row.value(0).toString();
            if (line != QLatin1String("ok")) {
                report.problems << QCoreApplication::translate("bw::databasecheck", "Integrity check: %1").arg(line);
                clean = false;
            }
        }
        if (clean)
            report.done << QCoreApplication::translate("bw::databasecheck", "Integrity check: ok");
    }
    // Every table reads back, on either engine.
    for (const QString &table : store.tables()) {
        qint64 count = 0, version = 0;
        if (!store.tableState(table, &count, &version))
            report.problems << QCoreApplication::translate("bw::databasecheck", "%1 cannot be read: %2").arg(table.toUpper(), store.lastError());
    }
}

} // namespace

DatabaseCheckReport checkDatabase(Store &store, const QStringList &metadataPlaces)
{
    DatabaseCheckReport report;
    dbcmaint maint(store, metadataPlaces);
    const bool checked = maint.checktablestructures();
    report.done << maint.done();
    report.problems << maint.problems();
    // A failure without an explanation still needs an entry, because ok() judges by the list of
    // problems alone.
    if (!checked && maint.problems().isEmpty())
        report.problems << QCoreApplication::translate("bw::databasecheck", "The table structures could not be checked.");
    if (checked)
        report.done << QCoreApplication::translate("bw::databasecheck", "Table structures: in line with the program");
    checkIntegrity(store, report);
    return report;
}

} // namespace bw
