/*
 * Checks setUpTables on a store in a temporary folder: a first run creates the schema's tables, a
 * second changes nothing, and a table that lacks a field gains it without losing its row.
 */
#include "maint/structure/tablesetup.h"

#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/schema/schema.h"
#include "data/store/store.h"
#include "support/tempworkdir.h"

#include <QSqlQuery>
#include <QTest>

using namespace bw;

class TestTableSetup : public QObject {
    Q_OBJECT
private slots:
    void createsEveryTableOnce();
    void addsMissingFieldKeepingRows();
};

// Two stores given the same folder open the same database, which addsMissingFieldKeepingRows
// relies on.
static StoreSettings settingsIn(const QString &folder)
{
    StoreSettings s;
    s.dataFolder = folder;
    return s;
}

void TestTableSetup::createsEveryTableOnce()
{
    test::TempWorkDir dir;
    Store store(settingsIn(dir.path()));
    QVERIFY(store.open());
    const TableSetupReport first = setUpTables(store);
    QVERIFY2(first.ok(), qPrintable(first.failures.join('\n')));
    // Equal numbers mean that the new store had no tables before the first run.
    QCOMPARE(first.createdTables.size(), Schema::brindle().tables().size());
    for (const TableDef &def : Schema::brindle().tables())
        QVERIFY2(store.hasTable(def.name), qPrintable(def.name));
    const TableSetupReport second = setUpTables(store);
    QVERIFY(second.ok());
    QVERIFY(second.createdTables.isEmpty());
    QVERIFY(second.addedFields.isEmpty());
}

void TestTableSetup::addsMissingFieldKeepingRows()
{
    test::TempWorkDir dir;
    const TableDef *full = Schema::brindle().table(QStringLiteral("sess_type"));
    QVERIFY(full);
    // At least two fields remain once the last is taken away.
    QVERIFY(full->fields.size() > 2);
    {
        // An older database whose table lacks its last field.
        Store store(settingsIn(dir.path()));
        QVERIFY(store.open());
        // A copy, so that removing the field leaves the shared schema as it is.
        TableDef older = *full;
        older.fields.removeLast();
        QVERIFY(store.createTable(older));
        StoredRow row;
        // One null value for each remaining field.
        row.values.resize(older.fields.size());
        QVERIFY(store.insertRows(older, {row}));
    }
    // The first store is gone by now, so this one reads the older table from disk.
    Store store(settingsIn(dir.path()));
    QVERIFY(store.open());
    const TableSetupReport report = setUpTables(store);
    QVERIFY2(report.ok(), qPrintable(report.failures.join('\n')));
    QVERIFY(report.addedFields.contains("sess_type." + full->fields.last().name));
    qint64 count = 0, version = 0;
    QVERIFY(store.tableState("sess_type", &count, &version));
    // A table rebuilt without its rows would give 0.
    QCOMPARE(count, 1);
}

QTEST_GUILESS_MAIN(TestTableSetup)
#include "tst_tablesetup.moc"
