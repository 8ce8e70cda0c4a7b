/*
 * Runs updatesystem on small stores and checks its report against the rows read back afterwards.
 * One test checks how a date, a time text and an AM/PM code become a start time. The store tests
 * fill tables through MaintStore, run the update and compare; they take their backend from a data
 * row, except the one with a second open copy, which uses SQLite. An entry's end is its start plus
 * the session's quantity in hours, unless recorded times exist.
 */
#include "maint/structure/tablesetup.h"
#include "maint/update/updatesystem.h"

#include "data/schema/schema.h"
#include "data/store/store.h"
#include "data/values/decimal.h"
#include "data/values/fieldvalue.h"
#include "maintfixture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace bw;

namespace {

// Builds one session row. The quantity is passed as text so that 1.5 becomes a Decimal without
// going through a double, and an empty QVariant as the date makes a session without one.
QVariantMap session(qint64 key, const QVariant &date, const QString &time, const QString &ampm, const QString &qty,
                    bool bill)
{
    return {{"session_pk", key}, {"sess_dte", date}, {"sess_tme", time}, {"ampm_cde", ampm},
            {"sess_qty", QVariant::fromValue(Decimal::fromString(qty))}, {"bill_flg", bill}};
}

QDateTime at(int y, int m, int d, int h, int min) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

} // namespace

class tst_updatesystem : public QObject {
    Q_OBJECT
private slots:
    void sessionStart_data();
    void sessionStart();
    void olderDataBroughtUpToDate_data();
    void olderDataBroughtUpToDate();
    void recordedTimesMakeTheEntriesBeforeTheColumnsGo_data();
    void recordedTimesMakeTheEntriesBeforeTheColumnsGo();
    void refusedWhileAnotherCopyHasSessions();

private:
    // Kept out of the private slots, since Qt Test would run it there as a test of its own.
    void backends();
};

void tst_updatesystem::sessionStart_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("ampm");
    QTest::addColumn<QTime>("start");
    QTest::newRow("morning") << "09:00" << "AM" << QTime(9, 0);
    QTest::newRow("one-digit hour") << "9:30" << "AM" << QTime(9, 30);
    QTest::newRow("one-digit hour, afternoon") << "2:05" << "PM" << QTime(14, 5);
    // With neither time nor code the start is noon, so a session that has only a date still gets
    // an entry.
    QTest::newRow("no time, no code: noon") << "" << "" << QTime(12, 0);
    QTest::newRow("midnight hour") << "12:15" << "AM" << QTime(0, 15);
    QTest::newRow("noon hour") << "12:45" << "PM" << QTime(12, 45);
    // An hour off the clock is expected to act as 12 while the minutes stay: 13:10 AM reads as
    // 12:10 AM, which is 00:10. In the next row the minutes fall to 00 and the hour stays, so
    // 10:75 PM gives 22:00.
    QTest::newRow("hour out of range") << "13:10" << "AM" << QTime(0, 10);
    QTest::newRow("minutes out of range") << "10:75" << "PM" << QTime(22, 0);
    QTest::newRow("without colon") << "0930" << "AM" << QTime(9, 30);
    QTest::newRow("hour zero") << "00:30" << "PM" << QTime(12, 30);
}

void tst_updatesystem::sessionStart()
{
    QFETCH(QString, time);
    QFETCH(QString, ampm);
    QFETCH(QTime, start);
    QCOMPARE(updatesystemstep::sessionStart(QDate(2015, 3, 2), time, ampm), QDateTime(QDate(2015, 3, 2), start));
}

void tst_updatesystem::backends()
{
    test::addBackendRows();
}

void tst_updatesystem::olderDataBroughtUpToDate_data() { backends(); }

void tst_updatesystem::olderDataBroughtUpToDate()
{
    BW_FETCH_BACKEND(backend)
    test::MaintStore t(backend);
    QVERIFY(t.ready);
    // Four numbers in these three tables carry dashes: two for artist 1, one in studio_info and
    // one in contacts. Artist 2 already has plain digits and must not be counted as changed.
    QVERIFY(t.insert("artist", {{{"artist_pk", 1}, {"phone_num", "555-123-4567"}, {"altpho_num", "555-000-1111"}},
                                {{"artist_pk", 2}, {"phone_num", "5559876543"}}}));
    QVERIFY(t.insert("studio_info", {{{"studio_pk", 1}, {"phone_num", "555-123-4567"}}}));
    QVERIFY(t.insert("contacts", {{{"cont_pk", 1}, {"phone_num", "555-123-4567"}}}));
    // Session 11 has no time and a quantity of zero, so both ends of its entry come from defaults.
    // Session 13 has no date and should be counted in the report, not entered.
    QVERIFY(t.insert("session", {session(10, QDate(2015, 3, 2), "09:00", "AM", "3", true),
                                 session(11, QDate(2015, 3, 3), "", "", "0", false),
                                 session(12, QDate(2015, 3, 4), "9:30", "AM", "1.5", true),
                                 session(13, QVariant(), "10:00", "AM", "2", true)}));

    const UpdateSystemReport report = updatesystem(*t.store);
    QVERIFY2(report.ok(), qPrintable(report.lines().join('\n')));
    QCOMPARE(report.phoneNumbersChanged, 4);
    QCOMPARE(t.rows("artist")[0].value("phone_num").toString(), QStringLiteral("5551234567"));
    QCOMPARE(t.rows("artist")[0].value("altpho_num").toString(), QStringLiteral("5550001111"));
    QCOMPARE(t.rows("studio_info")[0].value("phone_num").toString(), QStringLiteral("5551234567"));
    QCOMPARE(t.rows("contacts")[0].value("phone_num").toString(), QStringLiteral("5551234567"));

    QCOMPARE(report.entriesMade, 3);
    QCOMPARE(report.sessionsWithoutDate, 1);
    QVERIFY(report.lines().contains(QStringLiteral("Sessions without a time entry because they have no date: 1")));
    QMap<qint64, QVariantMap> entries;
    QSet<qint64> keys;
    for (const QVariantMap &e : t.rows("sess_time")) {
        entries.insert(e.value("session_fk").toLongLong(), e);
        keys << e.value("sesst_pk").toLongLong();
    }
    // Must hold before the largest key is taken below, since max_element on an empty set gives an
    // iterator that cannot be dereferenced. A key given twice would also leave fewer than three.
    QCOMPARE(keys.size(), 3);
    QCOMPARE(entries.value(10).value("start_dte").toDateTime(), at(2015, 3, 2, 9, 0));
    // 09:00 plus 3 hours ends at 12:00; session 12 likewise runs from 9:30 for 1.5 hours to 11:00.
    QCOMPARE(entries.value(10).value("end_dte").toDateTime(), at(2015, 3, 2, 12, 0));
    QCOMPARE(entries.value(10).value("bill_flg").toBool(), true);
    QCOMPARE(entries.value(10).value("stordr_seq").toLongLong(), 1);
    QCOMPARE(entries.value(11).value("start_dte").toDateTime(), at(2015, 3, 3, 12, 0));
    // A quantity of zero still makes an entry of one hour, from noon to 13:00.
    QCOMPARE(entries.value(11).value("end_dte").toDateTime(), at(2015, 3, 3, 13, 0));
    QCOMPARE(entries.value(11).value("bill_flg").toBool(), false);
    QCOMPARE(entries.value(12).value("start_dte").toDateTime(), at(2015, 3, 4, 9, 30));
    QCOMPARE(entries.value(12).value("end_dte").toDateTime(), at(2015, 3, 4, 11, 0));
    // New keys continue above those given here.
    QVERIFY(t.store->reserveAutoKey(*t.store->schema().table("sess_time")) > *std::max_element(keys.begin(), keys.end()));

    // A second run finds time entries and makes none.
    const UpdateSystemReport again = updatesystem(*t.store);
    QVERIFY(again.ok());
    QCOMPARE(again.entriesMade, 0);
    QCOMPARE(again.phoneNumbersChanged, 0);
    QCOMPARE(t.rows("sess_time").size(), 3);
}

void tst_updatesystem::recordedTimesMakeTheEntriesBeforeTheColumnsGo_data() { backends(); }

void tst_updatesystem::recordedTimesMakeTheEntriesBeforeTheColumnsGo()
{
    BW_FETCH_BACKEND(backend)
    test::MaintStore t(backend);
    QVERIFY(t.ready);
    Store &store = *t.store;
    const TableDef &sessions = *store.schema().table("session");
    // The older structure: the session kept its own start and end.
    Field start{QStringLiteral("start_dte"), FieldType::DateTime};
    Field end{QStringLiteral("end_dte"), FieldType::DateTime};
    // Both columns exist before the update runs, but only session 20 gets values in them, so one
    // run meets a recorded time and a missing one.
    QVERIFY(store.addField(sessions, start));
    QVERIFY(store.addField(sessions, end));
    QVERIFY(t.insert("session", {session(20, QDate(2016, 5, 1), "10:00", "AM", "2", true),
                                 session(21, QDate(2016, 5, 2), "01:00", "PM", "1", false)}));
    // This SQL goes straight to the stored table, so toStorage first turns each QDateTime into the
    // form the backend keeps.
    QVERIFY(store.execute(QStringLiteral("UPDATE session_rows SET start_dte = ?, end_dte = ? WHERE session_pk = ?"),
                          {store.dialect().toStorage(start, at(2016, 5, 1, 10, 20)),
                           store.dialect().toStorage(end, at(2016, 5, 1, 13, 5)), 20}));

    const UpdateSystemReport report = updatesystem(store);
    QVERIFY2(report.ok(), qPrintable(report.lines().join('\n')));
    QCOMPARE(report.entriesMade, 2);
    QCOMPARE(report.entriesFromRecordedTimes, 1);
    QCOMPARE(report.droppedColumns, QStringList({"start_dte", "end_dte"}));
    QVERIFY(!store.storedFields("session").contains("start_dte"));
    QVERIFY(!store.storedFields("session").contains("end_dte"));
    QMap<qint64, QVariantMap> entries;
    for (const QVariantMap &e : t.rows("sess_time"))
        entries.insert(e.value("session_fk").toLongLong(), e);
    // The recorded 10:20 to 13:05 wins over the 10:00 to 12:00 that sess_tme and the quantity
    // would give. Session 21 has no recorded times and falls back to 01:00 PM, so 13:00.
    QCOMPARE(entries.value(20).value("start_dte").toDateTime(), at(2016, 5, 1, 10, 20));
    QCOMPARE(entries.value(20).value("end_dte").toDateTime(), at(2016, 5, 1, 13, 5));
    QCOMPARE(entries.value(21).value("start_dte").toDateTime(), at(2016, 5, 2, 13, 0));
    // The sessions themselves are all still there.
    QCOMPARE(t.rows("session").size(), 2);
    QCOMPARE(t.rows("session")[0].value("sess_tme").toString(), QStringLiteral("10:00"));
}

void tst_updatesystem::refusedWhileAnotherCopyHasSessions()
{
    test::MaintStore t(QStringLiteral("sqlite"));
    QVERIFY(t.ready);
    QVERIFY(t.insert("session", {session(30, QDate(2017, 1, 9), "11:00", "AM", "1", true)}));
    // A second Store on the same settings plays the other running copy; its hold on the session
    // table is what makes the update refuse.
    Store other(t.store->settings());
    QVERIFY(other.open());
    QVERIFY(other.usage().acquire("session"));
    const UpdateSystemReport report = updatesystem(*t.store);
    QVERIFY(!report.ok());
    QVERIFY(report.failures.join(' ').contains("another copy"));
    // The refusal must leave no entries behind; the run after the release then makes the one that
    // is due.
    QCOMPARE(t.rows("sess_time").size(), 0);
    other.usage().release("session");
    QVERIFY(updatesystem(*t.store).ok());
    QCOMPARE(t.rows("sess_time").size(), 1);
}

QTEST_GUILESS_MAIN(tst_updatesystem)
#include "tst_updatesystem.moc"
