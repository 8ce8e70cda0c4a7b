/*
 * Runs SELECT statements against a store holding one row per table and checks whether the start
 * column comes back as a date or as a date-time. The first test is data-driven: each row pairs a
 * statement with the expected kind, and the statement goes through Store::select and then, unless
 * its type is declared, through safeselect into a session cursor. Both tables have a field called
 * start_dte, so the name alone cannot settle the type. The second test opens a store of its own
 * and checks date-time parameters in WHERE clauses.
 */
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/store/store.h"
#include "support/tempworkdir.h"

#include <QTest>

using namespace bw;

// Query columns take the type of the stored field they read, as the engine
// tells it: a time entry's start keeps its time although a project's start
// is a date, whatever the column is called and whichever table the query
// names first.
class TestQueryTyping : public QObject {
    Q_OBJECT
private slots:
    void columnTypedByQueriedTable_data();
    void columnTypedByQueriedTable();
    void dateParametersBoundAsStored();
};

void TestQueryTyping::columnTypedByQueriedTable_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("keepsTime");
    QTest::newRow("time entries") << "SELECT start_dte FROM sess_time" << true;
    QTest::newRow("time entries, lower and upper case") << "select START_DTE from SESS_TIME" << true;
    QTest::newRow("projects") << "SELECT start_dte FROM project" << false;
    QTest::newRow("time entries, renamed") << "SELECT t.start_dte AS began FROM sess_time t" << true;
    // Here and in the next row the table read is the second one in FROM, so a lookup that stopped
    // at the first table would give the wrong type.
    QTest::newRow("project named first") << "SELECT t.start_dte FROM project p, sess_time t" << true;
    QTest::newRow("time entries named first") << "SELECT p.start_dte FROM sess_time t, project p" << false;
    QTest::newRow("through a subquery") << "SELECT x.start_dte FROM (SELECT start_dte FROM project) x" << false;
    QTest::newRow("declared by the caller") << "SELECT max(start_dte) AS start_dte FROM sess_time" << true;
}

void TestQueryTyping::columnTypedByQueriedTable()
{
    QFETCH(QString, sql);
    QFETCH(bool, keepsTime);
    test::TempWorkDir dir;
    StoreSettings settings;
    settings.dataFolder = dir.path();
    // The session further down is handed no store, so the rows have to be in the shared one, which
    // takes its folder from these settings.
    Store::setSharedSettings(settings);
    QVERIFY(Store::shared());
    Store &store = *Store::shared();
    const Schema &schema = Schema::brindle();
    for (const char *name : {"sess_time", "project"}) {
        const TableDef *def = schema.table(QString::fromLatin1(name));
        QVERIFY(def);
        QVERIFY(store.createTable(*def));
        StoredRow row;
        row.values.resize(def->fields.size());
        const int start = def->fieldIndex(QStringLiteral("start_dte"));
        QVERIFY(start >= 0);
        const QDateTime stamp(QDate(2026, 12, 22), QTime(19, 30));
        // The same moment goes into both tables; a field that is not a date-time gets only its
        // day, 2026-12-22.
        row.values[start] = def->fields[start].type == FieldType::DateTime ? QVariant(stamp)
                                                                            : QVariant(stamp.date());
        QVERIFY(store.insertRows(*def, {row}));
    }
    // A computed column is typed by the caller's declaration.
    QList<Field> declared;
    if (sql.contains(QLatin1String("max(")))
        declared << *schema.table(QStringLiteral("sess_time"))->field(QStringLiteral("start_dte"));
    const QueryResult result = store.select(sql, {}, declared);
    QVERIFY2(result.ok, qPrintable(result.error));
    // The statements that name both tables have no join condition, but one row in each still gives
    // 1 x 1 = 1.
    QCOMPARE(result.rows.size(), 1);
    const QVariant value = result.rows.first().first();
    QCOMPARE(value.metaType().id(), keepsTime ? QMetaType::QDateTime : QMetaType::QDate);
    // The type alone would not reveal a time reset to midnight, so 19:30 is checked as well.
    if (keepsTime)
        QCOMPARE(value.toDateTime().time(), QTime(19, 30));
    // safeselect is given no declared fields, so the max() statement is left out here.
    if (declared.isEmpty()) {
        DataSession session;
        QVERIFY(safeselect(session, sql, QStringLiteral("tmpStart")));
        Cursor *cursor = session.cursor(QStringLiteral("tmpStart"));
        QVERIFY(cursor);
        QCOMPARE(cursor->field(0).type, keepsTime ? FieldType::DateTime : FieldType::Date);
        QCOMPARE(cursor->fieldName(0), result.columns.first().name);
        QCOMPARE(cursor->count(), 1);
        if (keepsTime)
            QCOMPARE(cursor->valueAt(0, 0).toDateTime().time(), QTime(19, 30));
    }
    // Closed while dir still exists, and the settings are put back so that the next data row
    // starts from the defaults.
    Store::closeShared();
    Store::setSharedSettings(StoreSettings());
}

// A date or date-time given as a parameter finds the rows that hold it,
// whatever form the engine stores it in.
void TestQueryTyping::dateParametersBoundAsStored()
{
    test::TempWorkDir dir;
    StoreSettings settings;
    settings.dataFolder = dir.path();
    Store store(settings);
    QVERIFY(store.open());
    const TableDef *def = Schema::brindle().table(QStringLiteral("sess_time"));
    QVERIFY(store.createTable(*def));
    StoredRow row;
    row.values.resize(def->fields.size());
    const QDateTime stamp(QDate(2026, 12, 22), QTime(19, 30));
    row.values[def->fieldIndex(QStringLiteral("start_dte"))] = stamp;
    QVERIFY(store.insertRows(*def, {row}));
    const QueryResult atStamp = store.select(QStringLiteral("SELECT start_dte FROM sess_time WHERE start_dte = ?"), {stamp});
    QVERIFY2(atStamp.ok, qPrintable(atStamp.error));
    QCOMPARE(atStamp.rows.size(), 1);
    const QueryResult fromDay =
        store.select(QStringLiteral("SELECT start_dte FROM sess_time WHERE start_dte >= ?"), {stamp.addSecs(1)});
    // The bound is 19:30:01, one second past the stored 19:30:00; a comparison by day alone would
    // still find the row.
    QCOMPARE(fromDay.rows.size(), 0);
}

QTEST_GUILESS_MAIN(TestQueryTyping)
#include "tst_querytyping.moc"
