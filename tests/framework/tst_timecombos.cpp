/*
 * Checks the two time combo boxes without a database: the half-hour list of cbotime and the AM/PM
 * choice of cboampm. Data functions feed the list and typing tests, and each test builds a new
 * box. Typing goes through the line edit with real key events, so the entry takes the same path as
 * a user's, and the item count then shows whether the list grew.
 */
#include "framework/controls/cboampm.h"
#include "framework/controls/cbotime.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace bw;

class TestTimeCombos : public QObject {
    Q_OBJECT
private slots:
    void halfHourList_data();
    void halfHourList();
    void typedTimeIsAddedOnce_data();
    void typedTimeIsAddedOnce();
    void ampmChoices();
};

// The index is twice the hour on a 24-hour clock, plus one for the half hour: 11:30 PM is 2 * 23 +
// 1 = 47.
void TestTimeCombos::halfHourList_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << 0 << "12:00 AM";
    QTest::newRow("second") << 1 << "12:30 AM";
    QTest::newRow("one o'clock") << 2 << "01:00 AM";
    QTest::newRow("before noon") << 23 << "11:30 AM";
    QTest::newRow("noon") << 24 << "12:00 PM";
    QTest::newRow("half past noon") << 25 << "12:30 PM";
    QTest::newRow("one pm") << 26 << "01:00 PM";
    QTest::newRow("last") << 47 << "11:30 PM";
}

void TestTimeCombos::halfHourList()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    cbotime box;
    QCOMPARE(box.count(), 48);
    QCOMPARE(box.itemText(index), text);
    QVERIFY(box.isEmpty());
}

void TestTimeCombos::typedTimeIsAddedOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    // The 48 items fill 0 to 47, so a new one lands at 48, out of time order. 07:30 PM is already
    // there at 2 * 19 + 1 = 39.
    QTest::newRow("new time added at the end") << "07:15 PM" << 49 << 48;
    QTest::newRow("existing item only selected") << "07:30 PM" << 48 << 39;
    QTest::newRow("empty adds nothing") << "" << 48 << -1;
}

void TestTimeCombos::typedTimeIsAddedOnce()
{
    QFETCH(QString, typed);
    QFETCH(int, count);
    QFETCH(int, index);
    cbotime box;
    QTest::keyClicks(box.lineEdit(), typed);
    QTest::keyClick(box.lineEdit(), Qt::Key_Return); // Enter finishes the entry, as leaving does
    QCOMPARE(box.count(), count);
    QCOMPARE(box.currentIndex(), index);
    QCOMPARE(box.value(), typed);
    // Checking the same entry a second time must find the item just added and not append it again.
    box.validateentry();
    QCOMPARE(box.count(), count);
}

void TestTimeCombos::ampmChoices()
{
    cboampm box;
    QCOMPARE(box.count(), 2);
    QCOMPARE(box.itemText(0), QStringLiteral("AM"));
    QCOMPARE(box.itemText(1), QStringLiteral("PM"));
    QCOMPARE(box.cobjmode(), QStringLiteral("E"));
    QVERIFY(box.isEmpty());
    QSignalSpy changed(&box, &cboampm::valueChanged);
    box.setValue(QStringLiteral("PM"));
    QCOMPARE(box.value(), QStringLiteral("PM"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("PM"));
    box.setValue(QString());
    QVERIFY(box.isEmpty());
    QCOMPARE(box.value(), QString());
}

QTEST_MAIN(TestTimeCombos)
#include "tst_timecombos.moc"
