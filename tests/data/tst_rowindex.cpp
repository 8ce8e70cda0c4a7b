/*
 * Checks the index that ties a row's position to its stored identity, record number, version and
 * marks. Rows enter through addStored or addNew, and the tests then look them up in both
 * directions, with -1 as the answer for no match. Positions stay fixed once given, while a new
 * row's record number changes when it is stored.
 */
#include "data/cursor/rowindex.h"

#include <QTest>

using namespace bw;

class TestRowIndex : public QObject {
    Q_OBJECT
private slots:
    void identitiesFound_data();
    void identitiesFound();
    void newRowsTakeTheNextRecordNumber();
    void marks();
};

void TestRowIndex::identitiesFound_data()
{
    QTest::addColumn<QList<qint64>>("rowids");
    // No list holds 4, 1000 or 0, which the test looks up as missing identities.
    QTest::newRow("ascending") << QList<qint64>{1, 2, 5, 9, 10, 400};
    // Another copy's row read after one this copy stored.
    QTest::newRow("one out of order") << QList<qint64>{1, 2, 3, 10, 8, 11};
    QTest::newRow("descending") << QList<qint64>{90, 70, 50, 30, 10};
}

void TestRowIndex::identitiesFound()
{
    QFETCH(QList<qint64>, rowids);
    RowIndex rows;
    for (qint64 id : rowids)
        rows.addStored(id, id * 10, false);
    QCOMPARE(rows.reccount(), int(rowids.size()));
    for (int i = 0; i < rowids.size(); ++i) {
        QCOMPARE(rows.posOfRowid(rowids[i]), i);
        QCOMPARE(rows.recno(i), i + 1);
        QCOMPARE(rows.posOfRecno(i + 1), i);
        QCOMPARE(rows.version(i), rowids[i] * 10);
    }
    QCOMPARE(rows.posOfRowid(4), -1);
    QCOMPARE(rows.posOfRowid(1000), -1);
    QCOMPARE(rows.posOfRowid(0), -1);
    QCOMPARE(rows.posOfRecno(int(rowids.size()) + 1), -1);
}

void TestRowIndex::newRowsTakeTheNextRecordNumber()
{
    RowIndex rows;
    rows.addStored(1, 1, false);
    rows.addStored(2, 1, false);
    // Until they are stored, new rows go by the negative numbers given here and are not counted:
    // reccount stays 2.
    const int a = rows.addNew(-1);
    const int b = rows.addNew(-2);
    QVERIFY(rows.isNew(a));
    QCOMPARE(rows.posOfRecno(-2), b);
    QCOMPARE(rows.reccount(), 2);
    // The second one is stored first; the first one is given up.
    QCOMPARE(rows.markStored(b, 7), 3);
    rows.setGone(a);
    QCOMPARE(rows.posOfRecno(-1), -1);
    // The row given up takes no number, so b becomes 2 + 1 = 3 and keeps its position.
    QCOMPARE(rows.posOfRecno(3), b);
    QCOMPARE(rows.posOfRowid(7), b);
    QVERIFY(!rows.isNew(b));
    // A row of another copy with a lower identity, read afterwards.
    const int c = rows.addStored(5, 2, true);
    // Numbers follow arrival, not identity: 5 is below 7 but comes later, so it gets 4.
    QCOMPARE(rows.recno(c), 4);
    QCOMPARE(rows.posOfRowid(5), c);
    QCOMPARE(rows.posOfRowid(7), b);
    QCOMPARE(rows.posOfRowid(2), 1);
}

void TestRowIndex::marks()
{
    RowIndex rows;
    const int pos = rows.addStored(3, 9, true);
    QVERIFY(rows.isDeleted(pos));
    rows.setDeleted(pos, false);
    QVERIFY(!rows.isDeleted(pos));
    QVERIFY(!rows.isGone(pos));
    // This value does not fit in 32 bits, so a narrower version field would fail here.
    rows.setVersion(pos, 123456789012);
    QCOMPARE(rows.version(pos), qint64(123456789012));
    rows.clear();
    QCOMPARE(rows.size(), 0);
    QCOMPARE(rows.posOfRowid(3), -1);
}

QTEST_GUILESS_MAIN(TestRowIndex)
#include "tst_rowindex.moc"
