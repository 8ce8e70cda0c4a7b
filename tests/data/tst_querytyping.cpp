#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/cursor/cursor.h"
#include "data/store/store.h"
#include "support/tempworkdir.h"

#include <QTest>

using namespace bw;

// Query columns take the type of the field in the table the query reads:
// a time entry's start keeps its time although a project's start is a date.
class TestQueryTyping : public QObject {
    Q_OBJECT
private slots:
    void columnTypedByQueriedTable_data();
    void columnTypedByQueriedTable();
};

void TestQueryTyping::columnTypedByQueriedTable_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("keepsTime");
    QTest::newRow("time entries") << "SELECT start_dte FROM sess_time" << true;
    QTest::newRow("time entries, lower and upper case") << "select START_DTE from SESS_TIME" << true;
    QTest::newRow("projects") << "SELECT start_dte FROM project" << false;
}

void TestQueryTyping::columnTypedByQueriedTable()
{
    QFETCH(QString, sql);
    QFETCH(bool, keepsTime);
    test::TempWorkDir dir;
    StoreSettings settings;
    settings.dataFolder = dir.path();
    Store store(settings);
    QVERIFY(store.open());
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
        row.values[start] = def->fields[start].type == FieldType::DateTime ? QVariant(stamp)
                                                                            : QVariant(stamp.date());
        QVERIFY(store.insertRows(*def, {row}));
    }
    const QueryResult result = store.select(sql);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.rows.size(), 1);
    const QVariant value = result.rows.first().first();
    if (keepsTime)
        QCOMPARE(value.toDateTime().time(), QTime(19, 30));
    else
        QCOMPARE(value.metaType().id(), QMetaType::QDate);
    DataSession session;
    Cursor *cursor = session.createCursor(QStringLiteral("tmpStart"), result);
    QVERIFY(cursor);
    QCOMPARE(cursor->field(0).type, keepsTime ? FieldType::DateTime : FieldType::Date);
}

QTEST_GUILESS_MAIN(TestQueryTyping)
#include "tst_querytyping.moc"
