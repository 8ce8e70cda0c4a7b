/*
 * Checks the logic behind the session screens without opening a window: start times, lengths in
 * hours, the list of sessions, time entries and the calendar's list. Tests that need rows fill a
 * fixture database first and then open a DataSession and the set under test on it, because the
 * sets read what is stored when they are queried. Pure functions run from data tables in which an
 * invalid QTime or QDateTime means that no result is expected. Questions and messages go to a
 * scripted prompter, which has to exist, with its answers queued in order, before the call that
 * asks.
 */
#include "schedfixture.h"

#include <QFile>

#include "scheduling/calendar/calendarsessions.h"
#include "scheduling/common/pastsessions.h"
#include "scheduling/common/sessionclock.h"
#include "scheduling/sessions/sessionworkset.h"
#include "scheduling/timeentries/entryhours.h"
#include "scheduling/timeentries/timeentryset.h"

using namespace bw;

namespace {

// A session booked on 2 March 2015 at 07:30 PM, with the time entries of
// its screen at hand; optionally one stored entry of 19:30 to 22:00.
struct Booked {
    // Members are initialised in the order they are declared: band, type and session call into
    // data, and set is built on ds. Moving data below them, or ds below set, would use an object
    // that is not yet constructed.
    test::StudioData data;
    qint64 band = data.client(QStringLiteral("The Band"));
    qint64 type = data.sessionType(QStringLiteral("Tracking"));
    QDate day{2015, 3, 2};
    qint64 session = data.session(band, type, day, QStringLiteral("07:30"), QStringLiteral("PM"));
    DataSession ds;
    TimeEntrySet set{ds};

    // The optional entry is stored before restrict(), so the set already holds it when the
    // constructor ends; secondEntryNoPreset() counts on finding one row there.
    Booked(const QString &backend, bool storedEntry) : data(backend)
    {
        if (storedEntry)
            data.entry(session, QDateTime(day, QTime(19, 30)), QDateTime(day, QTime(22, 0)));
        set.restrict(session);
    }
    // Repeats the date, time and code the session was stored with, so what addentry() presets from
    // them agrees with the database row. Tests that do not look at the planned length leave hours
    // out.
    TimeEntrySet::SessionValues values(const QString &hours = QString()) const
    {
        return {session, day, QStringLiteral("07:30"), QStringLiteral("PM"), Decimal::fromString(hours)};
    }
};

} // namespace

class tst_sessionlogic : public QObject {
    Q_OBJECT
private slots:
    // In Qt Test, rows added here are global data: each test function runs once per row, and a
    // function with a table of its own runs once for each pairing of the two.
    void initTestCase_data() { test::addBackends(); }
    void sessionStart_data();
    void sessionStart();
    void entryLength_data();
    void entryLength();
    void upcomingOnly();
    void addPresets();
    void saveNeverSavedSession();
    void deleteLastRowKeepsPrevious();
    void deleteAnsweredNo();
    void deleteRefusedKeepsSession();
    void projectsOfClient();
    void pastSessionsSetting();
    void firstEntryPreset_data();
    void firstEntryPreset();
    void secondEntryNoPreset();
    void addWithoutSession();
    void thirtyMinuteDefault();
    void entryCheck_data();
    void entryCheck();
    void totalCountsStoredOnly();
    void calendarSessionsInStartOrder();
};

void tst_sessionlogic::sessionStart_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("ampm");
    QTest::addColumn<QTime>("expected");
    QTest::newRow("07:30 PM") << "07:30" << "PM" << QTime(19, 30);
    // Hour 12 is the special case of the 12-hour clock: with AM it becomes 0, so 12:15 gives
    // 00:15, and with PM it stays 12 instead of becoming 24.
    QTest::newRow("12:15 AM") << "12:15" << "AM" << QTime(0, 15);
    QTest::newRow("12:15 PM") << "12:15" << "PM" << QTime(12, 15);
    QTest::newRow("09:05 AM") << "09:05" << "AM" << QTime(9, 5);
    // Without a code the hour is taken as it stands, with nothing added.
    QTest::newRow("no code") << "09:05" << "" << QTime(9, 5);
    // The default QTime is invalid, which tells sessionStart() to expect an invalid start. Minutes
    // beyond 59 are refused, not carried into the next hour.
    QTest::newRow("minutes 75") << "09:75" << "AM" << QTime();
    QTest::newRow("empty") << "" << "PM" << QTime();
    QTest::newRow("letters") << "ab:cd" << "PM" << QTime();
    // Blanks around the time and the code are ignored, a tab included, small letters are accepted
    // and the hour may have one digit: 9 + 12 gives 21:05.
    QTest::newRow("one-digit hour, blanks around") << " 9:05\t" << " pm " << QTime(21, 5);
    QTest::newRow("code in small letters") << "12:40" << "am" << QTime(0, 40);
    // The hour may be short but the minutes may not: "9:5" could be read as 9:05 or 9:50, so it is
    // refused.
    QTest::newRow("one-digit minutes") << "9:5" << "AM" << QTime();
    QTest::newRow("three-digit hour") << "109:05" << "AM" << QTime();
    QTest::newRow("blank inside") << "09: 05" << "AM" << QTime();
    QTest::newRow("text after the time") << "09:05 x" << "AM" << QTime();
    // PM adds 12 only to hours below 12. An hour of 13 is already on the 24-hour clock and stays
    // 13; adding would give 25.
    QTest::newRow("hour 13 with PM") << "13:00" << "PM" << QTime(13, 0);
    QTest::newRow("no colon") << "0905" << "AM" << QTime();
}

void tst_sessionlogic::sessionStart()
{
    QFETCH(QString, time);
    QFETCH(QString, ampm);
    QFETCH(QTime, expected);
    const QDateTime start = sessionclock::start(QDate(2015, 3, 2), time, ampm);
    // Validity is compared first, and the date and time only for rows that expect a start, so the
    // refused rows end here.
    QCOMPARE(start.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(start, QDateTime(QDate(2015, 3, 2), expected));
    // A good time does not make up for a missing date.
    QVERIFY(!sessionclock::start(QDate(), QStringLiteral("07:30"), QStringLiteral("PM")).isValid());
}

void tst_sessionlogic::entryLength_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("hours");
    // Hours are seconds / 3600 with two decimals: 4800 / 3600 = 1.333 gives 1.33, and 2400 / 3600
    // = 0.667 gives 0.67.
    QTest::newRow("1 h 20 min") << 4800 << "1.33";
    QTest::newRow("40 min") << 2400 << "0.67";
    // 10 / 3600 = 0.0028, which is below half a hundredth and rounds to nothing.
    QTest::newRow("10 seconds") << 10 << "0.00";
    // 18 / 3600 is exactly 0.005, so this row fixes that a half is rounded up.
    QTest::newRow("18 seconds, a half") << 18 << "0.01";
    QTest::newRow("10 minutes") << 600 << "0.17";
    QTest::newRow("2.5 hours") << 9000 << "2.50";
}

void tst_sessionlogic::entryLength()
{
    QFETCH(int, seconds);
    QFETCH(QString, hours);
    const QDateTime start(QDate(2015, 3, 2), QTime(19, 30));
    QCOMPARE(entryhours::text(entryhours::hours(start, start.addSecs(seconds))), hours);
    // An entry without an end counts as zero hours, so an unfinished entry can be shown or added
    // up without a special case.
    QCOMPARE(entryhours::text(entryhours::hours(start, QDateTime())), QStringLiteral("0.00"));
}

void tst_sessionlogic::upcomingOnly()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    const QDate today = QDate::currentDate();
    const qint64 yesterday = data.session(band, type, today.addDays(-1), QStringLiteral("10:00"), QStringLiteral("AM"));
    // This session counts as upcoming at whatever hour the test runs, so the limit has to be
    // today's date and not the present time.
    const qint64 now = data.session(band, type, today, QStringLiteral("01:00"), QStringLiteral("AM"));
    const qint64 later = data.session(band, type, today, QStringLiteral("12:30"), QStringLiteral("PM"));
    DataSession ds;
    SessionWorkSet set(ds);
    QVERIFY(set.open());
    // open() alone selects no row; getsessions() has to run before there is a current session.
    QVERIFY(!set.hasCurrent());
    QVERIFY(set.getsessions(0, true));
    QCOMPARE(set.work()->count(), 2);
    // Column 0 of the work cursor holds the session key, so this looks for yesterday's session
    // itself and does not rely on the count alone.
    QVERIFY(!set.work()->containsValue(0, yesterday));
    // Latest first: 12:30 PM before 01:00 AM.
    QCOMPARE(set.currentKey(), later);
    set.work()->skip();
    QCOMPARE(set.currentKey(), now);
    // With false the past sessions are loaded too, which brings the list to three.
    QVERIFY(set.getsessions(0, false));
    QCOMPARE(set.work()->count(), 3);
    QCOMPARE(set.currentKey(), now); // the current row stays current
    // A key other than 0 asks for that one session and overrides the date limit: yesterday's is
    // found although the second argument is true.
    QVERIFY(set.getsessions(yesterday, true));
    QCOMPARE(set.work()->count(), 1);
    QCOMPARE(set.currentKey(), yesterday);
    QCOMPARE(set.artistname(band), QStringLiteral("The Band"));
    QCOMPARE(set.sesstypename(type), QStringLiteral("Tracking"));
    // One type is stored, so type + 99 matches none. The lookup then yields an empty name.
    QCOMPARE(set.sesstypename(type + 99), QString());
}

void tst_sessionlogic::addPresets()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    DataSession ds;
    SessionWorkSet set(ds);
    QVERIFY(set.open());
    QVERIFY(set.getsessions(0, true));
    // false adds the row without presets, so no AM/PM code is filled in; with true, further down,
    // it starts as PM.
    QVERIFY(set.addsession(false));
    QCOMPARE(set.work()->value(QStringLiteral("ampm_cde")).toString(), QString());
    QVERIFY(set.isNew());
    set.revertcurrent();
    QVERIFY(set.addsession(true, band, QDate(2030, 5, 6)));
    QCOMPARE(set.work()->value(QStringLiteral("ampm_cde")).toString(), QStringLiteral("PM"));
    QCOMPARE(set.work()->value(QStringLiteral("artist_fk")).toLongLong(), band);
    QCOMPARE(set.work()->value(QStringLiteral("sess_dte")).toDate(), QDate(2030, 5, 6));
    // Added while the row before it is still unsaved and without a client or date. The new row
    // must not take over band or 6 May 2030 from that one.
    QVERIFY(set.addsession(true));
    QCOMPARE(set.work()->value(QStringLiteral("artist_fk")).toLongLong(), 0);
    // A null value and an invalid date both count as no date.
    QVERIFY(set.work()->value(QStringLiteral("sess_dte")).isNull() || !set.work()->value(QStringLiteral("sess_dte")).toDate().isValid());
}

void tst_sessionlogic::saveNeverSavedSession()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    DataSession ds;
    SessionWorkSet set(ds);
    QVERIFY(set.open());
    QVERIFY(set.getsessions(0, true));
    QVERIFY(set.addsession(true, band, QDate(2030, 5, 6)));
    // The presets cover the client, the date and the PM code; the type, time and length are set by
    // hand. The code is left alone so that the query after the save shows that the preset reaches
    // the database.
    set.work()->setValue(QStringLiteral("sesstyp_fk"), type);
    set.work()->setValue(QStringLiteral("sess_tme"), QStringLiteral("07:30"));
    set.work()->setValue(QStringLiteral("sess_qty"), QStringLiteral("2.5"));
    QVERIFY(set.isNew());
    QVERIFY(set.savecurrent());
    // Read after the save, when the row has its stored key. The second save has to keep this same
    // key, or it would have made another session.
    const qint64 key = set.currentKey();
    QVERIFY(key > 0);
    QVERIFY(!set.isNew());
    QVERIFY(!set.work()->hasPending());
    QCOMPARE(data.count(QStringLiteral("session"), QStringLiteral("session_pk = ? AND sess_tme = ? AND ampm_cde = ?"),
                        {key, QStringLiteral("07:30"), QStringLiteral("PM")}),
             1);
    // Saving again changes the stored row, adds none.
    set.work()->setValue(QStringLiteral("sess_dsc"), QStringLiteral("Drums"));
    QVERIFY(set.savecurrent());
    QCOMPARE(set.currentKey(), key);
    // Counted without a condition, so a second row with any content would show up.
    QCOMPARE(data.count(QStringLiteral("session")), 1);
    QCOMPARE(data.count(QStringLiteral("session"), QStringLiteral("sess_dsc = ?"), {QStringLiteral("Drums")}), 1);
}

// Deletes the bottom row of the list, where no following row can become current, and expects the
// row above it to take over.
void tst_sessionlogic::deleteLastRowKeepsPrevious()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    // Days ahead, so that the list of upcoming sessions holds all three.
    const QDate day = QDate::currentDate().addDays(3);
    const qint64 a = data.session(band, type, day, QStringLiteral("09:00"), QStringLiteral("AM"));
    const qint64 b = data.session(band, type, day, QStringLiteral("11:00"), QStringLiteral("AM"));
    // The list runs latest first, c, b, a, though they are stored the other way round. c is there
    // so that two rows remain after a is deleted.
    const qint64 c = data.session(band, type, day, QStringLiteral("02:00"), QStringLiteral("PM"));
    Q_UNUSED(c);
    DataSession ds;
    SessionWorkSet set(ds);
    QVERIFY(set.open());
    QVERIFY(set.getsessions(0, true));
    set.work()->goBottom(); // the earliest, last in the list
    QCOMPARE(set.currentKey(), a);
    ScopedScriptedPrompter prompter;
    prompter.queue(Answer::Yes);
    QVERIFY(set.deletecurrent());
    // value(0) gives a default entry when nothing was asked, so a missing question fails the
    // comparison instead of reading past the end of the list.
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("Delete the selected record?"));
    QCOMPARE(prompter.asked().value(0).title, QStringLiteral("Confirm Deletion"));
    QCOMPARE(set.currentKey(), b);
    QCOMPARE(set.work()->count(), 2);
    // Looks in the table itself, since the list could lose its row without the stored session
    // being deleted.
    QCOMPARE(data.count(QStringLiteral("session"), QStringLiteral("session_pk = ?"), {a}), 0);
}

void tst_sessionlogic::deleteAnsweredNo()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    data.session(band, type, QDate::currentDate(), QStringLiteral("09:00"), QStringLiteral("AM"));
    DataSession ds;
    SessionWorkSet set(ds);
    QVERIFY(set.open());
    QVERIFY(set.getsessions(0, true));
    ScopedScriptedPrompter prompter;
    prompter.queue(Answer::No);
    // deletecurrent() returns false for an answer of No just as it does for a refused deletion;
    // the two differ in what the prompter was shown.
    QVERIFY(!set.deletecurrent());
    QCOMPARE(set.work()->count(), 1);
    QCOMPARE(data.count(QStringLiteral("session")), 1);
}

// An invoice holds on to its session: the deletion is refused and both
// the stored session and its list row stay.
void tst_sessionlogic::deleteRefusedKeepsSession()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    const qint64 session = data.session(band, type, QDate::currentDate(), QStringLiteral("09:00"), QStringLiteral("AM"));
    // This invoice row points to the session through session_fk, which is what makes the database
    // refuse to delete it.
    data.add(QStringLiteral("inv_hdr"), {{QStringLiteral("session_fk"), session},
                                         {QStringLiteral("inv_dte"), QDate::currentDate()}});
    DataSession ds;
    SessionWorkSet set(ds);
    QVERIFY(set.open());
    QVERIFY(set.getsessions(0, true));
    ScopedScriptedPrompter prompter;
    // Answers are used in the order they are queued: Yes confirms the deletion, then Ok closes the
    // message that it was refused.
    prompter.queue(Answer::Yes);
    prompter.queue(Answer::Ok);
    QVERIFY(!set.deletecurrent());
    QCOMPARE(prompter.asked().size(), 2);
    QCOMPARE(prompter.asked().at(1).text,
             QStringLiteral("This operation could not be completed due to Database Integrity constraints."));
    QCOMPARE(data.count(QStringLiteral("session"), QStringLiteral("session_pk = ?"), {session}), 1);
    QCOMPARE(set.work()->count(), 1);
    QCOMPARE(set.currentKey(), session);
    // Nothing is left pending that a later save would commit.
    QVERIFY(!set.work()->hasPending());
    QVERIFY(!ds.cursor(QStringLiteral("session"))->hasPending());
}

void tst_sessionlogic::projectsOfClient()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 solo = data.client(QStringLiteral("Solo"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    const qint64 ptype = data.add(QStringLiteral("projtype"), {{QStringLiteral("projtyp_pk"), 1}, {QStringLiteral("pjxtyp_dsc"), QStringLiteral("Album")}});
    QVERIFY(ptype);
    // Stored as Second, then First, so that the order of names checked below cannot come from the
    // order of storing.
    data.add(QStringLiteral("project"), {{QStringLiteral("artist_fk"), band}, {QStringLiteral("proj_nme"), QStringLiteral("Second")}, {QStringLiteral("projtyp_fk"), 1}});
    data.add(QStringLiteral("project"), {{QStringLiteral("artist_fk"), band}, {QStringLiteral("proj_nme"), QStringLiteral("First")}, {QStringLiteral("projtyp_fk"), 1}});
    data.session(band, type, QDate::currentDate(), QStringLiteral("09:00"), QStringLiteral("AM"));
    // An hour later than the band's session, so with the latest first this client's session is
    // current after loading.
    data.session(solo, type, QDate::currentDate(), QStringLiteral("10:00"), QStringLiteral("AM"));
    DataSession ds;
    SessionWorkSet set(ds);
    QVERIFY(set.open());
    QVERIFY(set.getsessions(0, true));
    QCOMPARE(set.work()->value(QStringLiteral("artist_fk")).toLongLong(), solo);
    QVERIFY(set.getprojects());
    // This client has no projects, yet the list still has one row: the blank choice with key 0,
    // which stands for no project.
    QCOMPARE(set.projects()->count(), 1);
    QCOMPARE(set.projects()->value(QStringLiteral("project_pk")).toLongLong(), 0);
    // getprojects() goes by the client of the current session, so it has to be called again after
    // moving to another row.
    set.work()->skip();
    QVERIFY(set.getprojects());
    QStringList names;
    for (int i = 0; i < set.projects()->count(); ++i)
        names << set.projects()->valueAt(i, 0).toString();
    // The blank choice comes first, then the band's projects by name.
    QCOMPARE(names, QStringList({QString(), QStringLiteral("First"), QStringLiteral("Second")}));
    QCOMPARE(set.primarycontact(0), QString());
}

void tst_sessionlogic::pastSessionsSetting()
{
    BW_STUDIO(data);
    QVERIFY(!pastsessions::shown());
    pastsessions::setShown(true);
    QVERIFY(pastsessions::shown());
    QVERIFY(data.filePath(QStringLiteral("brindle.ini")).size() > 0);
    QFile ini(data.filePath(QStringLiteral("brindle.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // Read from the file and not through shown(), so a setting that was merely kept in memory
    // would fail here.
    QVERIFY(ini.readAll().contains("PASTSESSIONS=1"));
    pastsessions::setShown(false);
    QVERIFY(!pastsessions::shown());
}

void tst_sessionlogic::firstEntryPreset_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("ampm");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    const QDate day(2015, 3, 2);
    // The end is the start plus the planned hours: 19:30 and 2.5 hours give 22:00.
    QTest::newRow("07:30 PM, 2.5 h") << "07:30" << "PM" << "2.5" << QDateTime(day, QTime(19, 30)) << QDateTime(day, QTime(22, 0));
    QTest::newRow("12:15 AM") << "12:15" << "AM" << "1" << QDateTime(day, QTime(0, 15)) << QDateTime(day, QTime(1, 15));
    // A length of zero still sets both ends, and to the same moment. TimeEntrySet::check() would
    // not accept such an entry until its end is moved.
    QTest::newRow("12:15 PM") << "12:15" << "PM" << "0" << QDateTime(day, QTime(12, 15)) << QDateTime(day, QTime(12, 15));
    // Hour 25 gives no start, and without a start the two planned hours cannot give an end either,
    // so both stay empty.
    QTest::newRow("bad time, no preset") << "25:00" << "PM" << "2" << QDateTime() << QDateTime();
}

void tst_sessionlogic::firstEntryPreset()
{
    QFETCH(QString, time);
    QFETCH(QString, ampm);
    QFETCH(QString, hours);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    BW_STUDIO(data);
    DataSession ds;
    TimeEntrySet set(ds);
    // No session with key 41 is stored. The preset works from the key and the values handed in, so
    // the fixture database can stay without one.
    set.restrict(41);
    TimeEntrySet::SessionValues session{41, QDate(2015, 3, 2), time, ampm, Decimal::fromString(hours)};
    ScopedScriptedPrompter prompter;
    QVERIFY(set.addentry(true, session));
    QVERIFY(prompter.asked().isEmpty());
    Cursor *c = set.entries();
    QCOMPARE(c->value(QStringLiteral("session_fk")).toLongLong(), 41);
    QCOMPARE(c->value(QStringLiteral("bill_flg")).toBool(), true);
    QCOMPARE(c->value(QStringLiteral("start_dte")).toDateTime(), start);
    QCOMPARE(c->value(QStringLiteral("end_dte")).toDateTime(), end);
}

// Start and end are preset for the first entry of a session only. With one entry stored, the same
// values leave the start empty, while the link to the session is still filled in.
void tst_sessionlogic::secondEntryNoPreset()
{
    BW_STUDIO_BACKEND();
    Booked b(backendName, true);
    QCOMPARE(b.set.entries()->count(), 1);
    QVERIFY(b.set.addentry(true, b.values(QStringLiteral("2.5"))));
    QVERIFY(!b.set.entries()->value(QStringLiteral("start_dte")).toDateTime().isValid());
    QCOMPARE(b.set.entries()->value(QStringLiteral("session_fk")).toLongLong(), b.session);
}

// The false flag makes addentry() refuse with a message, so empty session values are enough here,
// and no half-made row may stay pending.
void tst_sessionlogic::addWithoutSession()
{
    BW_STUDIO_BACKEND();
    Booked b(backendName, false);
    ScopedScriptedPrompter prompter;
    QVERIFY(!b.set.addentry(false, {}));
    QCOMPARE(prompter.asked().value(0).text,
             QStringLiteral("You must add or edit a Session before adding Start and End Times."));
    QCOMPARE(prompter.asked().value(0).title, QStringLiteral("Add or Edit a Session"));
    QVERIFY(!b.set.entries()->hasPending());
}

void tst_sessionlogic::thirtyMinuteDefault()
{
    BW_STUDIO_BACKEND();
    Booked b(backendName, true);
    const QDateTime start(b.day, QTime(23, 0));
    // The current row is the stored entry, whose end is not filled in unasked even though none is
    // given.
    QVERIFY(!b.set.defaultEnd(start, QDateTime()).isValid()); // a stored entry
    // Makes a new entry the current row, which is the condition for a default: from 23:00 the end
    // becomes 23:30.
    QVERIFY(b.set.addentry(true, b.values()));
    QCOMPARE(b.set.defaultEnd(start, QDateTime()), QDateTime(b.day, QTime(23, 30)));
    QVERIFY(!b.set.defaultEnd(start, start.addSecs(60)).isValid()); // end already set
}

void tst_sessionlogic::entryCheck_data()
{
    QTest::addColumn<bool>("mandatory");
    // Index into the flags array of entryCheck(): 0 start date, 1 start time, 2 end date, 3 end
    // time; -1 leaves all four present.
    QTest::addColumn<int>("missingPart");
    // Seconds from the start to the end; zero or less puts the end no later than the start.
    QTest::addColumn<int>("endOffset");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("message");
    const QString required = QStringLiteral("Please enter a value for all Mandatory (highlighted) fields.");
    QTest::newRow("fine") << true << -1 << 60 << int(TimeEntrySet::Check::Ok) << QString();
    // The first argument of check() covers the mandatory field outside the times: when it is
    // false, four complete parts do not help.
    QTest::newRow("no item") << false << -1 << 60 << int(TimeEntrySet::Check::Missing) << required;
    QTest::newRow("no end time") << true << 3 << 60 << int(TimeEntrySet::Check::Missing) << required;
    QTest::newRow("no start date") << true << 0 << 60 << int(TimeEntrySet::Check::Missing) << required;
    // An end equal to the start is refused too; it has to be strictly later.
    QTest::newRow("end equal to start") << true << -1 << 0 << int(TimeEntrySet::Check::EndNotAfterStart)
                                        << QStringLiteral("The End Time must be later than the Start Time.");
    QTest::newRow("end before start") << true << -1 << -60 << int(TimeEntrySet::Check::EndNotAfterStart)
                                      << QStringLiteral("The End Time must be later than the Start Time.");
}

void tst_sessionlogic::entryCheck()
{
    QFETCH(bool, mandatory);
    QFETCH(int, missingPart);
    QFETCH(int, endOffset);
    QFETCH(int, expected);
    QFETCH(QString, message);
    TimeEntrySet::Parts parts{true, true, true, true, QDateTime(QDate(2015, 3, 2), QTime(19, 30)), {}};
    parts.end = parts.start.addSecs(endOffset);
    // The order has to match the numbering of missingPart in the data table.
    bool *flags[] = {&parts.startDate, &parts.startTime, &parts.endDate, &parts.endTime};
    // Only the flag is cleared; start and end stay valid and 60 seconds apart in those rows, so
    // the Missing result can come from nothing but the flag.
    if (missingPart >= 0)
        *flags[missingPart] = false;
    ScopedScriptedPrompter prompter;
    QCOMPARE(int(TimeEntrySet::check(mandatory, parts)), expected);
    // A good entry shows nothing and a bad one shows exactly one message.
    QCOMPARE(prompter.asked().size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(prompter.asked().value(0).text, message);
}

void tst_sessionlogic::totalCountsStoredOnly()
{
    BW_STUDIO_BACKEND();
    Booked b(backendName, false);
    const QDateTime t(b.day, QTime(10, 0));
    QVERIFY(b.data.entry(b.session, t, t.addSecs(4800)));
    // From 5000 to 7400 is 2400 seconds, or 0.67 hours. With 1.33 for the first entry and 0.00 for
    // the 10 seconds of the third, the total is 2.00; the plain sum of 7210 seconds also rounds to
    // 2.00.
    QVERIFY(b.data.entry(b.session, t.addSecs(5000), t.addSecs(7400)));
    QVERIFY(b.data.entry(b.session, t.addSecs(8000), t.addSecs(8010)));
    QCOMPARE(entryhours::text(b.set.total(b.session)), QStringLiteral("2.00"));
    QVERIFY(b.set.addentry(true, b.values()));
    // From 9000 to 12600 is one full hour, but it is still pending, so the total stays at 2.00
    // until dalmupdate() writes sess_time and then becomes 3.00.
    b.set.entries()->setValue(QStringLiteral("start_dte"), t.addSecs(9000));
    b.set.entries()->setValue(QStringLiteral("end_dte"), t.addSecs(12600));
    QCOMPARE(entryhours::text(b.set.total(b.session)), QStringLiteral("2.00"));
    QVERIFY(dalmupdate(b.ds, false, false, QStringLiteral("sess_time")));
    QCOMPARE(entryhours::text(b.set.total(b.session)), QStringLiteral("3.00"));
    // No session has this key, and the total of no entries is zero.
    QCOMPARE(entryhours::text(b.set.total(b.session + 1)), QStringLiteral("0.00"));
}

void tst_sessionlogic::calendarSessionsInStartOrder()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"), QStringLiteral("tracking.png"));
    const QDate day = QDate::currentDate().addDays(2);
    // Stored out of order, with times that sort wrongly as text: "01:00" comes before "12:15", yet
    // 12:15 AM is 00:15 and has to come first. The order expected is 00:15, 01:00, 12:30.
    const qint64 pm = data.session(band, type, day, QStringLiteral("12:30"), QStringLiteral("PM"));
    const qint64 one = data.session(band, type, day, QStringLiteral("01:00"), QStringLiteral("AM"));
    const qint64 midnight = data.session(band, type, day, QStringLiteral("12:15"), QStringLiteral("AM"));
    const qint64 past = data.session(band, type, QDate::currentDate().addDays(-1), QStringLiteral("09:00"), QStringLiteral("AM"));
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("sess_type")));
    CalendarSessions sessions;
    QVERIFY(sessions.load(ds, true));
    QCOMPARE(sessions.count(), 3);
    QCOMPARE(sessions.at(0).key, midnight);
    QCOMPARE(sessions.at(1).key, one);
    QCOMPARE(sessions.at(2).key, pm);
    QCOMPARE(sessions.at(0).when(), QDateTime(day, QTime(0, 15)));
    QCOMPARE(sessions.at(2).picture, QStringLiteral(":/images/sessiontypes/tracking.png"));
    // The cursor tmpSess stays open after loading, so the second load() has to cope with one that
    // already exists.
    QVERIFY(ds.isOpen(QStringLiteral("tmpSess")));
    QVERIFY(sessions.load(ds, false));
    QCOMPARE(sessions.count(), 4);
    // With false the past session is included, and being the earliest it moves to the front.
    QCOMPARE(sessions.at(0).key, past);
    // Both ends of the range count, so giving the same day twice yields that day's three sessions
    // and leaves out yesterday's.
    const QList<CalendarItem> items = sessions.items(day, day, QColor(10, 20, 30));
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[1].caption, QStringLiteral("01:00 AM The Band"));
    // The colour handed to items() is not the background this item gets.
    QCOMPARE(items[1].background, QColor(227, 235, 246));
}

// Runs with a QCoreApplication, so no display is needed; nothing here may create a widget.
QTEST_GUILESS_MAIN(tst_sessionlogic)
#include "tst_sessionlogic.moc"
