// Sessions in iCalendar files (read back by python3-icalendar), the warning
// about overlapping bookings, and the command-line exports.

#include "schedfixture.h"

#include "data/cursor/cursor.h"
#include "data/store/storesettings.h"
#include "framework/grid/csvexport.h"
#include "framework/settings/inimgr.h"
#include "scheduling/calendar/calendarsessions.h"
#include "scheduling/calendar/icalendar.h"
#include "scheduling/calendar/icsexport.h"
#include "scheduling/sessions/overlapcheck.h"
#include "scheduling/sessions/sessionchanges.h"
#include "scheduling/sessions/sessionspan.h"
#include "scheduling/sessions/sessionworkset.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace bw;

namespace {

// The build folder comes from the environment. Without BW_BINARY_DIR the path starts at /src, the
// process does not start there, and run() answers with exit code -1.
QString program()
{
    return qEnvironmentVariable("BW_BINARY_DIR") + QStringLiteral("/src/shell/brindlework");
}

// A working folder whose brindle.ini names the test's database, as the
// program's own settings would.
struct WorkingFolder {
    // The folder and what is in it are removed with this object, so a test must keep its
    // WorkingFolder until the last exported file has been read.
    QTemporaryDir dir;
    WorkingFolder()
    {
        IniMgr ini(dir.filePath(QStringLiteral("brindle.ini")));
        ini.SetValue(QStringLiteral("FILE PATHS"), QStringLiteral("DATAPATH"), appFolders().datapath);
        const StoreSettings settings = Store::sharedSettings();
        // With PostgreSQL the data path does not lead to the test's rows, so the child process
        // also needs the connection. For another backend the data path is enough.
        if (settings.backend == StoreSettings::Backend::PostgreSQL)
            ini.SetValue(QStringLiteral("DATABASE"), QStringLiteral("CONNECTION"), settings.conninfo);
    }
    QString path() const { return dir.path(); }
};

// The -1 stands for a program that did not start, did not end in time or crashed. No test expects
// it, so such a run fails on the exit code.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the real program as a child process, with the time zone set for that child alone. Berlin is
// the default because its offsets differ between winter and summer, which the export tests
// compare. DISPLAY and the Qt platform setting are taken out, so the exports can't lean on them.
Run run(const QStringList &arguments, const QString &zone = QStringLiteral("Europe/Berlin"))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), zone);
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(program(), arguments);
    Run r;
    // After a minute without an end, or if the start failed, the untouched Run goes back: exit
    // code -1 and no output.
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The events of a file as python3-icalendar reads them; each start is also
// placed by the file's own VTIMEZONE, to show that it reads right.
QJsonArray readEvents(const QString &file)
{
    // Each start is worked out twice: decoded() resolves the event's TZID, and the bare clock time
    // is placed again by the first VTIMEZONE in the file. A start of 19:30 in March should give
    // +01:00 by the first way and 3600 seconds by the second. A missing DTEND becomes an empty
    // text, so that a test can ask for its absence.
    static const char *script = R"(
import json, sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
zones = cal.walk('VTIMEZONE')
own = zones[0].to_tz() if zones else None
out = []
for e in cal.walk('VEVENT'):
    start = e.decoded('DTSTART')
    end = e.decoded('DTEND') if 'DTEND' in e else None
    naive = start.replace(tzinfo=None)
    out.append({
        'uid': str(e['UID']), 'summary': str(e['SUMMARY']), 'status': str(e.get('STATUS', '')),
        'description': str(e.get('DESCRIPTION', '')), 'tzid': e['DTSTART'].params.get('TZID', ''),
        'start': start.isoformat(), 'end': end.isoformat() if end else '',
        'ownoffset': own.localize(naive).utcoffset().total_seconds() if own else None,
        'zones': len(zones)})
print(json.dumps(out))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), file});
    // A file that Python can't parse gives an empty array, so the caller's count of events fails,
    // and Python's own message in the log tells why.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// Finds a session's event by the UID the exporter builds from its key, not by position, so tests
// don't depend on the order of events. An empty object means there is no such event, which several
// tests check for.
QJsonObject eventWithUid(const QJsonArray &events, qint64 session)
{
    for (const QJsonValue &v : events)
        if (v.toObject().value(QStringLiteral("uid")).toString() == icalendar::uid(session))
            return v.toObject();
    return {};
}

// The day is fixed, so a test varies just clock time and length. Sessions compared with each other
// need different keys, because overlapping() answers with a set of keys.
SessionSpan span(const QString &time, const QString &ampm, const QString &hours, qint64 key = 1)
{
    return SessionSpan::of(key, QDate(2027, 3, 14), time, ampm, QVariant(hours));
}

// Column values for a session of that length. Further columns come in through more; a sess_qty
// among them would be replaced by qty.
QVariantMap hours(const QString &qty, const QVariantMap &more = {})
{
    QVariantMap values = more;
    values.insert(QStringLiteral("sess_qty"), QVariant::fromValue(Decimal::fromString(qty)));
    return values;
}

} // namespace

// Tests of pure text and time rules sit beside tests that store sessions and run the program. The
// former skip all backends but SQLite, as their results can't depend on a database.
class tst_calendarfeed : public QObject {
    Q_OBJECT
private slots:
    // Fills the global data table, so each test function runs once per backend it lists,
    // multiplied by the function's own rows. The tests read the current one as backendName.
    void initTestCase_data() { test::addBackends(); }
    void escaping_data();
    void escaping();
    void folding_data();
    void folding();
    void overlapRules_data();
    void overlapRules();
    void overlappingSet();
    void firstOverlapSkipsCancelledAndItself();
    void overlapNoticeAndSetting();
    void calendarMarksOverlappingDays();
    void exportReadsBack();
    void exportFromToday();
    void exportRefusals_data();
    void exportRefusals();
    void feedFollowsChanges();
    void csvOfTable();
    void csvRefusesUnknownTable_data();
    void csvRefusesUnknownTable();
    void helpListsExports();
};

void tst_calendarfeed::escaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "Tracking" << "Tracking";
    QTest::newRow("comma and semicolon") << "a, b; c" << "a\\, b\\; c";
    // In plain characters C:\take becomes C:\\take. The backslash is itself the escape sign, so
    // one in the text has to be doubled, while those put before commas and semicolons must stay
    // single.
    QTest::newRow("backslash") << "C:\\take" << "C:\\\\take";
    // Three kinds of line end in one text. CR LF counts as one break, so "one" and "two" are
    // parted by a single \n and not by two.
    QTest::newRow("line ends") << "one\r\ntwo\nthree\rfour" << "one\\ntwo\\nthree\\nfour";
    QTest::newRow("control dropped") << QStringLiteral("a\u0001b") << "ab";
}

void tst_calendarfeed::escaping()
{
    QFETCH_GLOBAL(QString, backendName);
    if (backendName != QLatin1String("sqlite"))
        QSKIP("no database involved");
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(icalendar::escape(text), escaped);
}

void tst_calendarfeed::folding_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("short") << QStringLiteral("SUMMARY:The Band");
    // "DESCRIPTION:" takes 12 octets, so with 63 more the line is exactly 75 long and still fits.
    // The next row adds one octet and has to be folded.
    QTest::newRow("exactly 75") << QStringLiteral("DESCRIPTION:") + QString(63, u'x');
    QTest::newRow("76") << QStringLiteral("DESCRIPTION:") + QString(64, u'x');
    QTest::newRow("long ascii") << QStringLiteral("DESCRIPTION:") + QString(400, u'a');
    // The dash takes three octets in UTF-8. After the 8 of "SUMMARY:" 22 dashes reach 74, and the
    // next would end at 77, so a cut at octet 75 would split a character.
    QTest::newRow("multibyte") << QStringLiteral("SUMMARY:") + QString(120, QChar(0x2013)) + QStringLiteral("Björk");
    // A four-octet character is also two units in a QString, so a cut must split neither its
    // octets nor its pair of units. Here 2 + 18 * 4 = 74 octets fit on the first line.
    QTest::newRow("four-byte") << QStringLiteral("X:") + QString::fromUtf8("\xF0\x9F\x8E\xB8").repeated(60);
}

void tst_calendarfeed::folding()
{
    QFETCH_GLOBAL(QString, backendName);
    if (backendName != QLatin1String("sqlite"))
        QSKIP("no database involved");
    QFETCH(QString, line);
    const QByteArray folded = icalendar::fold(line);
    QVERIFY(folded.endsWith("\r\n"));
    // The last CRLF is taken off first, or the split would give an empty part at the end. The
    // other parts keep their CR, which the loop checks and removes before it measures.
    const QList<QByteArray> parts = folded.chopped(2).split('\n');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QByteArray part = parts.at(i);
        if (i + 1 < parts.size()) {
            QVERIFY(part.endsWith('\r'));
            part.chop(1);
        }
        // The limit counts octets, not characters, and takes in the space that opens a
        // continuation line.
        QVERIFY2(part.size() <= 75, part.constData());
        if (i > 0)
            QVERIFY(part.startsWith(' '));
        // Each physical line is whole UTF-8 on its own.
        QCOMPARE(QString::fromUtf8(part).toUtf8(), part);
    }
    QByteArray unfolded = folded;
    // Unfolding removes the line break and one space, no more. A space of the text that happened
    // to follow a fold would stay, so the comparison shows that nothing was lost or added.
    unfolded.replace("\r\n ", "");
    QCOMPARE(QString::fromUtf8(unfolded.chopped(2)), line);
}

// Each row gives two sessions on the same day and whether they collide. The rows describe spans
// that include their start but not their end, and sessions without length that count as a single
// moment.
void tst_calendarfeed::overlapRules_data()
{
    QTest::addColumn<QString>("aTime");
    QTest::addColumn<QString>("aAmPm");
    QTest::addColumn<QString>("aHours");
    QTest::addColumn<QString>("bTime");
    QTest::addColumn<QString>("bAmPm");
    QTest::addColumn<QString>("bHours");
    QTest::addColumn<bool>("overlap");
    QTest::newRow("inside") << "07:00" << "PM" << "3" << "08:00" << "PM" << "1" << true;
    QTest::newRow("partly") << "07:00" << "PM" << "2" << "08:30" << "PM" << "2" << true;
    // 07:00 PM plus two hours ends at 09:00 PM, where the other begins. The end is not part of the
    // span, so bookings may follow each other directly.
    QTest::newRow("back to back") << "07:00" << "PM" << "2" << "09:00" << "PM" << "1" << false;
    QTest::newRow("apart") << "10:00" << "AM" << "1" << "02:00" << "PM" << "1" << false;
    // 12:00 AM is 00:00, so the first runs to 01:00 and holds 00:30. Read as noon, it would miss
    // the second.
    QTest::newRow("12 AM is midnight") << "12:00" << "AM" << "1" << "12:30" << "AM" << "1" << true;
    QTest::newRow("12 PM is noon") << "12:00" << "PM" << "1" << "12:00" << "AM" << "1" << false;
    QTest::newRow("no length inside a span") << "08:00" << "PM" << "0" << "07:00" << "PM" << "2" << true;
    // The moment 09:00 PM is the excluded end of 07:00 to 09:00 PM, hence no overlap. The next row
    // puts the moment on the start, which is included. An empty length is treated like 0.
    QTest::newRow("no length at a span's end") << "09:00" << "PM" << "" << "07:00" << "PM" << "2" << false;
    QTest::newRow("no length at a span's start") << "07:00" << "PM" << "" << "07:00" << "PM" << "2" << true;
    QTest::newRow("two without length, same minute") << "07:00" << "PM" << "0" << "07:00" << "PM" << "" << true;
    QTest::newRow("two without length, apart") << "07:00" << "PM" << "0" << "07:01" << "PM" << "0" << false;
    // A quarter of an hour ends at 07:15 PM, exactly where the other starts. Rounding the length
    // up to a whole hour would turn this into an overlap.
    QTest::newRow("fraction of an hour") << "07:00" << "PM" << "0.25" << "07:15" << "PM" << "1" << false;
    // Taken literally, minus two hours would stretch from 05:00 to 07:00 PM and cover the other
    // session. As a moment at 07:00 PM it lies after that one's end at 06:30 PM.
    QTest::newRow("negative is no length") << "07:00" << "PM" << "-2" << "06:00" << "PM" << "0.5" << false;
    // A time that can't be read has no place on the calendar and so collides with nothing, even
    // where a person would read the same hour.
    QTest::newRow("unreadable time") << "7 pm" << "PM" << "2" << "07:00" << "PM" << "2" << false;
}

void tst_calendarfeed::overlapRules()
{
    QFETCH_GLOBAL(QString, backendName);
    if (backendName != QLatin1String("sqlite"))
        QSKIP("no database involved");
    QFETCH(QString, aTime);
    QFETCH(QString, aAmPm);
    QFETCH(QString, aHours);
    QFETCH(QString, bTime);
    QFETCH(QString, bAmPm);
    QFETCH(QString, bHours);
    QFETCH(bool, overlap);
    const SessionSpan a = span(aTime, aAmPm, aHours, 1);
    const SessionSpan b = span(bTime, bAmPm, bHours, 2);
    // Asked in both directions, since the answer must not depend on which session comes first. The
    // set then holds both keys or neither, never just one.
    QCOMPARE(sessionoverlap::overlaps(a, b), overlap);
    QCOMPARE(sessionoverlap::overlaps(b, a), overlap);
    QCOMPARE(sessionoverlap::overlapping({a, b}).size(), overlap ? 2 : 0);
}

void tst_calendarfeed::overlappingSet()
{
    QFETCH_GLOBAL(QString, backendName);
    if (backendName != QLatin1String("sqlite"))
        QSKIP("no database involved");
    // A long session holds two short ones that do not touch each other.
    const QList<SessionSpan> spans{span("09:00", "AM", "10", 1), span("10:00", "AM", "1", 2),
                                   span("02:00", "PM", "1", 3), span("08:00", "PM", "1", 4),
                                   span("09:00", "PM", "", 5), span("09:00", "PM", "0", 6)};
    // Session 1 runs from 09:00 AM to 07:00 PM and holds 2 and 3. Comparing neighbours alone would
    // miss 3, as 2 ends before it starts. Session 4 ends at 09:00 PM, where 5 and 6 begin, so it
    // stays out, while those two share the same moment and count.
    QCOMPARE(sessionoverlap::overlapping(spans), (QSet<qint64>{1, 2, 3, 5, 6}));
}

void tst_calendarfeed::firstOverlapSkipsCancelledAndItself()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 duo = data.client(QStringLiteral("Duo"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    const QDate day(2027, 3, 14);
    // The reference session, 07:00 to 10:00 PM. It is stored too, so that the search comes across
    // its own row and has to pass over it.
    const qint64 mine = data.session(band, type, day, QStringLiteral("07:00"), QStringLiteral("PM"), hours("3"));
    data.session(duo, type, day, QStringLiteral("08:00"), QStringLiteral("PM"),
                 hours("1", {{QStringLiteral("cancel_flg"), true}}));
    // A long session that began two days before is still running.
    const qint64 marathon =
        data.session(duo, type, day.addDays(-2), QStringLiteral("09:00"), QStringLiteral("AM"), hours("60"));
    const qint64 later = data.session(duo, type, day, QStringLiteral("09:30"), QStringLiteral("PM"), hours("1"));
    data.session(duo, type, day, QStringLiteral("10:00"), QStringLiteral("PM"), hours("1"));

    // Carries the key of the stored session; by that key the search recognizes its own row.
    const SessionSpan me = SessionSpan::of(mine, day, QStringLiteral("07:00"), QStringLiteral("PM"),
                                           QVariant::fromValue(Decimal::fromString(QStringLiteral("3"))));
    std::optional<SessionSpan> found = overlapcheck::firstoverlap(data.store(), me);
    QVERIFY(found);
    // Both the marathon and the session at 09:30 PM overlap; the one with the earlier start is
    // expected.
    QCOMPARE(found->key, marathon);
    QCOMPARE(found->client, QStringLiteral("Duo"));
    QCOMPARE(overlapcheck::message(*found),
             QStringLiteral("This session overlaps Duo's session from 03/12/2027 09:00:00 AM to 03/14/2027 09:00:00 PM."));
    // Without the marathon the one at 09:30 PM is next; the one at 10:00 PM starts at the end.
    const SessionSpan evening = SessionSpan::of(mine, day, QStringLiteral("09:00"), QStringLiteral("PM"),
                                                QVariant::fromValue(Decimal::fromString(QStringLiteral("1"))));
    // This span starts at 09:00 PM, the moment the marathon ends, so the marathon no longer
    // counts. The stored row of mine still covers 07:00 to 10:00 PM and would overlap, but it has
    // the same key.
    found = overlapcheck::firstoverlap(data.store(), evening);
    QVERIFY(found);
    QCOMPARE(found->key, later);
    const SessionSpan free = SessionSpan::of(mine, day.addDays(5), QStringLiteral("07:00"), QStringLiteral("PM"),
                                             QVariant::fromValue(Decimal::fromString(QStringLiteral("3"))));
    // Five days later nothing is booked, and the answer is an empty optional. That is why the
    // earlier results are verified before they are dereferenced.
    QVERIFY(!overlapcheck::firstoverlap(data.store(), free));
}

void tst_calendarfeed::overlapNoticeAndSetting()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 duo = data.client(QStringLiteral("Duo"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    const QDate day = QDate::currentDate().addDays(3);
    data.session(duo, type, day, QStringLiteral("08:00"), QStringLiteral("PM"), hours("2"));
    // 07:00 to 09:00 PM against Duo's 08:00 to 10:00 PM, so the two share one hour.
    const qint64 mine = data.session(band, type, day, QStringLiteral("07:00"), QStringLiteral("PM"), hours("2"));
    DataSession ds;
    SessionWorkSet work(ds);
    // The working copy has to be open and hold the session before work() can be handed on; each
    // step is verified so that a failed load is not taken for a missing notice.
    QVERIFY(work.open());
    QVERIFY(work.getsessions(mine, false));
    QVERIFY(work.hasCurrent());
    ScopedScriptedPrompter prompter;
    const QString expected = QStringLiteral("This session overlaps Duo's session from %1 08:00:00 PM to %1 10:00:00 PM.")
                                 .arg(day.toString(QStringLiteral("MM/dd/yyyy")));
    // Called without a save before it: the notice is worked out from the working row as loaded.
    // The test thus covers what follows a save, apart from the saving itself.
    sessionchanges::aftersave(data.store(), *work.work());
    QCOMPARE(prompter.notices(), QStringList{expected});
    // The overlap is told, not asked about, so the user has no choice to make and the save stands.
    QVERIFY(prompter.asked().isEmpty());
    // Turned off in the settings: nothing is told.
    overlapcheck::setEnabled(false);
    QVERIFY(!overlapcheck::enabled());
    sessionchanges::aftersave(data.store(), *work.work());
    // Notices add up in the prompter. One is still the notice from the first call, so the second
    // call added none.
    QCOMPARE(prompter.notices().size(), 1);
    // Needed before the last check: with the setting off, the notice would be empty for that
    // reason and would prove nothing about cancelled sessions.
    overlapcheck::setEnabled(true);
    // A cancelled session books nothing.
    work.work()->setValue(QStringLiteral("cancel_flg"), true);
    // The flag is set in the working row and not saved, so an empty answer shows that the row's
    // own value counts, not the stored one.
    QVERIFY(sessionchanges::overlapnotice(data.store(), *work.work()).isEmpty());
}

void tst_calendarfeed::calendarMarksOverlappingDays()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 duo = data.client(QStringLiteral("Duo"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    const QDate day(2027, 3, 14);
    data.session(band, type, day, QStringLiteral("07:00"), QStringLiteral("PM"), hours("2"));
    data.session(duo, type, day, QStringLiteral("08:00"), QStringLiteral("PM"), hours("1"));
    data.session(duo, type, day.addDays(1), QStringLiteral("08:00"), QStringLiteral("PM"), hours("1"));
    data.session(band, type, day.addDays(1), QStringLiteral("08:00"), QStringLiteral("PM"),
                 hours("1", {{QStringLiteral("cancel_flg"), true}}));
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("sess_type")));
    CalendarSessions sessions;
    QVERIFY(sessions.load(ds, false));
    const QHash<QDate, QString> marks = sessions.overlapmarks(QDate(2027, 3, 1), QDate(2027, 3, 31));
    // On the 14th, 07:00 to 09:00 PM and 08:00 to 09:00 PM overlap. On the 15th two sessions share
    // the same hour, but one is cancelled, so that day gets no mark.
    QCOMPARE(marks.keys(), QList<QDate>{day});
    QCOMPARE(marks.value(day), QStringLiteral("Overlapping sessions:\n07:00 PM The Band\n08:00 PM Duo"));
    // The items keep their pictures and colours.
    const QList<CalendarItem> items = sessions.items(day, day, QColor(10, 20, 30));
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).background, QColor(10, 20, 30));
    QCOMPARE(items.at(1).background, QColor(227, 235, 246));
}

void tst_calendarfeed::exportReadsBack()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking, Vocals"));
    // The text holds what can go wrong on the way out: a semicolon, a comma, a line break, a
    // character of several octets, and enough length to need folding. It must come back unchanged.
    const QString notes = QStringLiteral("Bring the Rhodes; tune it, please.\nSecond line – with an en dash and ")
                          + QString(60, u'x');
    // 07:30 PM plus 2.5 hours gives 10:00 PM. In mid-March Berlin is still on winter time, so both
    // ends carry +01:00.
    const qint64 winter = data.session(band, type, QDate(2027, 3, 14), QStringLiteral("07:30"), QStringLiteral("PM"),
                                       hours("2.5", {{QStringLiteral("sess_dsc"), QStringLiteral("Overdubs")},
                                                     {QStringLiteral("sess_txt"), notes}}));
    const qint64 summer = data.session(band, type, QDate(2027, 7, 1), QStringLiteral("10:00"), QStringLiteral("AM"),
                                       hours("3", {{QStringLiteral("cancel_flg"), true}}));
    // The sparse case: no type, no length, and midnight written as 12:00 AM. It should give a
    // summary of the client alone, no end, and a start at 00:00 on the same day.
    const qint64 instant = data.session(band, 0, QDate(2027, 7, 2), QStringLiteral("12:00"), QStringLiteral("AM"),
                                        {{QStringLiteral("tentat_flg"), true}});
    // One day before --from and, below, one day after --to. They would show a range that is off by
    // a day at either end.
    const qint64 before = data.session(band, type, QDate(2026, 12, 31), QStringLiteral("07:30"), QStringLiteral("PM"));
    const qint64 after = data.session(band, type, QDate(2028, 1, 1), QStringLiteral("07:30"), QStringLiteral("PM"));
    WorkingFolder work;
    const QString file = work.dir.filePath(QStringLiteral("out.ics"));
    const Run r = run({QStringLiteral("--export-ics"), file, QStringLiteral("--from"), QStringLiteral("2027-01-01"),
                       QStringLiteral("--to"), QStringLiteral("2027-12-31"), work.path()});
    QVERIFY2(r.exitCode == 0, r.err.constData());

    const QJsonArray events = readEvents(file);
    QCOMPARE(events.size(), 3);
    QVERIFY(eventWithUid(events, before).isEmpty());
    QVERIFY(eventWithUid(events, after).isEmpty());
    const QJsonObject w = eventWithUid(events, winter);
    QCOMPARE(w.value(QStringLiteral("summary")).toString(), QStringLiteral("The Band \u2013 Tracking, Vocals"));
    QCOMPARE(w.value(QStringLiteral("tzid")).toString(), QStringLiteral("Europe/Berlin"));
    QCOMPARE(w.value(QStringLiteral("start")).toString(), QStringLiteral("2027-03-14T19:30:00+01:00"));
    QCOMPARE(w.value(QStringLiteral("end")).toString(), QStringLiteral("2027-03-14T22:00:00+01:00"));
    // The zone description inside the file must lead to the same offset as the zone's name: one
    // hour in March here, and two hours for the July session below.
    QCOMPARE(w.value(QStringLiteral("ownoffset")).toDouble(), 3600.0);
    QCOMPARE(w.value(QStringLiteral("status")).toString(), QStringLiteral("CONFIRMED"));
    // The session's description comes first, then a blank line, then the notes under their own
    // heading.
    QCOMPARE(w.value(QStringLiteral("description")).toString(),
             QStringLiteral("Overdubs\n\nPre-Session Notes:\n") + notes);
    const QJsonObject s = eventWithUid(events, summer);
    QCOMPARE(s.value(QStringLiteral("start")).toString(), QStringLiteral("2027-07-01T10:00:00+02:00"));
    QCOMPARE(s.value(QStringLiteral("ownoffset")).toDouble(), 7200.0);
    QCOMPARE(s.value(QStringLiteral("status")).toString(), QStringLiteral("CANCELLED"));
    const QJsonObject i = eventWithUid(events, instant);
    QCOMPARE(i.value(QStringLiteral("start")).toString(), QStringLiteral("2027-07-02T00:00:00+02:00"));
    // A session without length gets no DTEND at all, not one equal to its start; the script hands
    // that on as an empty text.
    QCOMPARE(i.value(QStringLiteral("end")).toString(), QString());
    QCOMPARE(i.value(QStringLiteral("summary")).toString(), QStringLiteral("The Band"));
    QCOMPARE(i.value(QStringLiteral("status")).toString(), QStringLiteral("TENTATIVE"));

    // Every line ends in CRLF and holds at most 75 octets.
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // Read as raw bytes, because the Python reader undoes folding and would not show how the lines
    // were broken.
    const QByteArray content = raw.readAll();
    QVERIFY(content.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"));
    QVERIFY(content.endsWith("END:VCALENDAR\r\n"));
    for (const QByteArray &line : content.split('\n')) {
        if (line.isEmpty())
            continue;
        QVERIFY(line.endsWith('\r'));
        // The split leaves the CR on each line, and it does not count towards the 75 octets.
        QVERIFY2(line.size() - 1 <= 75, line.constData());
    }
    // Written again, the same sessions keep their UIDs.
    const Run again = run({QStringLiteral("--export-ics"), file, QStringLiteral("--from"), QStringLiteral("2027-01-01"),
                           QStringLiteral("--to"), QStringLiteral("2027-12-31"), work.path()});
    // The second export goes over the existing file, which must not be refused. Looking the event
    // up by its UID then shows that a calendar program would update the event and not add another.
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(eventWithUid(readEvents(file), winter).value(QStringLiteral("start")).toString(),
             QStringLiteral("2027-03-14T19:30:00+01:00"));
}

void tst_calendarfeed::exportFromToday()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    // The run below names no dates, so the export has to choose its own start. Today's session
    // belongs in the file and yesterday's at the same hour does not.
    const qint64 today = data.session(band, type, QDate::currentDate(), QStringLiteral("11:00"), QStringLiteral("PM"));
    const qint64 yesterday =
        data.session(band, type, QDate::currentDate().addDays(-1), QStringLiteral("11:00"), QStringLiteral("PM"));
    WorkingFolder work;
    const QString file = work.dir.filePath(QStringLiteral("upcoming.ics"));
    // In UTC the zone has no changes: one observance.
    const Run r = run({QStringLiteral("--export-ics"), file, work.path()}, QStringLiteral("UTC"));
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonArray events = readEvents(file);
    QCOMPARE(events.size(), 1);
    QVERIFY(!eventWithUid(events, today).isEmpty());
    QVERIFY(eventWithUid(events, yesterday).isEmpty());
    QCOMPARE(eventWithUid(events, today).value(QStringLiteral("ownoffset")).toDouble(), 0.0);
}

void tst_calendarfeed::exportRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Exit code 2 stands for a command line that can't be understood, 1 for a proper one that
    // could not be carried out. Scripts can tell the two apart, so the rows check the code as well
    // as the message.
    QTest::newRow("no file") << QStringList{"--export-ics"} << 2 << "needs the name of the file";
    QTest::newRow("bad date") << QStringList{"--export-ics", "x.ics", "--from", "14/03/2027"} << 2
                              << "is not a date of the form YYYY-MM-DD";
    QTest::newRow("date missing") << QStringList{"--export-ics", "x.ics", "--to"} << 2 << "--to needs a date";
    QTest::newRow("to before from") << QStringList{"--export-ics", "x.ics", "--from", "2027-02-01", "--to", "2027-01-01"}
                                    << 2 << "--to comes before --from";
    QTest::newRow("unknown option") << QStringList{"--export-ics", "x.ics", "--fast"} << 2 << "Unknown option: --fast";
    // Words starting with @ stand for folders that exist only once the test runs; exportRefusals
    // puts the real paths in. This one is an existing folder without a database, the next a folder
    // that does not exist.
    QTest::newRow("no database") << QStringList{"--export-ics", "x.ics", "@empty"} << 1 << "There is no database";
    QTest::newRow("no folder") << QStringList{"--export-ics", "x.ics", "@missing"} << 1 << "does not exist";
    QTest::newRow("unwritable file") << QStringList{"--export-ics", "/nonexistent-folder/x.ics", "@work"} << 1
                                     << "could not be written";
}

void tst_calendarfeed::exportRefusals()
{
    BW_STUDIO(data);
    // BW_STUDIO also provides backendName, so it has to come before this check.
    if (backendName != QLatin1String("sqlite"))
        QSKIP("the command line's checks do not depend on the database");
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // With a session to export today, a refusal can't be put down to an empty calendar.
    data.session(data.client(QStringLiteral("The Band")), data.sessionType(QStringLiteral("Tracking")),
                 QDate::currentDate(), QStringLiteral("07:00"), QStringLiteral("PM"));
    WorkingFolder work;
    QTemporaryDir empty;
    // Plain x.ics is moved into the working folder, so a file written by mistake is found by the
    // check below. The path under /nonexistent-folder is a different text and stays as it is.
    for (QString &a : arguments) {
        if (a == QLatin1String("@empty"))
            a = empty.path();
        else if (a == QLatin1String("@missing"))
            a = empty.filePath(QStringLiteral("nowhere"));
        else if (a == QLatin1String("@work"))
            a = work.path();
        else if (a == QLatin1String("x.ics"))
            a = work.dir.filePath(a);
    }
    const Run r = run(arguments);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
    // A refusal must leave nothing behind: neither a partly written file nor, as checked next, a
    // folder made on the way.
    QVERIFY(!QFile::exists(work.dir.filePath(QStringLiteral("x.ics"))));
    QVERIFY(!QFileInfo::exists(empty.filePath(QStringLiteral("nowhere"))));
}

void tst_calendarfeed::feedFollowsChanges()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    const qint64 past = data.session(band, type, QDate::currentDate().addDays(-3), QStringLiteral("07:00"),
                                     QStringLiteral("PM"), hours("1"));
    const qint64 next = data.session(band, type, QDate::currentDate().addDays(2), QStringLiteral("07:00"),
                                     QStringLiteral("PM"), hours("1"));
    QTemporaryDir folder;
    ScopedScriptedPrompter prompter;
    DataSession ds;
    SessionWorkSet work(ds);
    QVERIFY(work.open());
    // The key 0 loads all sessions, which gives the working copy a place to add one.
    QVERIFY(work.getsessions(0, false));
    // Without a folder there is no feed and nothing to tell.
    QVERIFY(icsexport::feedfile().isEmpty());
    // Having no feed folder counts as success. Otherwise a user without a feed would be told of a
    // failure after each save.
    QVERIFY(icsexport::updatefeed(data.store()));
    icsexport::setfeedfolder(folder.path());
    const QString feed = folder.filePath(QStringLiteral("brindlework.ics"));
    QCOMPARE(icsexport::feedfile(), feed);

    // A new session saved through the working copy shows in the feed.
    QVERIFY(work.addsession(true, band, QDate::currentDate().addDays(9)));
    Cursor *w = work.work();
    w->setValue(QStringLiteral("sess_tme"), QStringLiteral("10:00"));
    w->setValue(QStringLiteral("sesstyp_fk"), type);
    // The feed is built from the store and not from the working row, so the save has to come
    // before aftersave.
    QVERIFY(work.savecurrent());
    sessionchanges::aftersave(data.store(), *w);
    // Silence shows two things: the new session, nine days ahead, overlaps nothing, and the feed
    // could be written.
    QVERIFY(prompter.notices().isEmpty());
    // Taken after the save and before the deletion, as the working copy no longer stands on this
    // session afterwards.
    const qint64 added = work.currentKey();
    QJsonArray events = readEvents(feed);
    // The session two days ahead and the new one. The one from three days ago is over and stays
    // out of the feed.
    QCOMPARE(events.size(), 2);
    QVERIFY(!eventWithUid(events, next).isEmpty());
    QVERIFY(!eventWithUid(events, added).isEmpty());
    QVERIFY(eventWithUid(events, past).isEmpty());

    // Deleted, it leaves the feed.
    prompter.queue(Answer::Yes);
    QVERIFY(work.deletecurrent());
    // Takes just the store, as the deleted row is no longer there to hand over.
    sessionchanges::afterdelete(data.store());
    events = readEvents(feed);
    QCOMPARE(events.size(), 1);
    QVERIFY(eventWithUid(events, added).isEmpty());

    // A folder that went away is told; the feed's old file is not needed for that.
    icsexport::setfeedfolder(folder.filePath(QStringLiteral("gone")));
    // The deletion itself is done by now, so the missing folder can just be told. It must not pass
    // in silence, or calendars would go on showing an old file.
    sessionchanges::afterdelete(data.store());
    QCOMPARE(prompter.notices().size(), 1);
    QVERIFY(prompter.notices().first().contains(QStringLiteral("does not exist")));
    // The folder is set through a free function and does not go away with the test's objects, so
    // it is cleared for whatever runs next.
    icsexport::setfeedfolder(QString());
}

void tst_calendarfeed::csvOfTable()
{
    BW_STUDIO(data);
    // A name with a comma and quotation marks, the two characters that force a CSV field into
    // quotes.
    const qint64 band = data.client(QStringLiteral("The Band, \"Live\""), QStringLiteral("Ann"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    data.session(band, type, QDate(2027, 3, 14), QStringLiteral("07:30"), QStringLiteral("PM"),
                 hours("2.5", {{QStringLiteral("sess_txt"), QStringLiteral("line one\nline two")}}));
    WorkingFolder work;
    const QString file = work.dir.filePath(QStringLiteral("session.csv"));
    // The table is named in capitals while the schema calls it session, so the lookup must not
    // depend on case.
    const Run r = run({QStringLiteral("--export-csv"), QStringLiteral("SESSION"), file, work.path()});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import csv, json, sys\n"
                            "print(json.dumps(list(csv.DictReader(open(sys.argv[1], newline='', encoding='utf-8')))))\n"),
             file});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    // One row, although sess_txt holds a line break: inside quotes it belongs to the field. The
    // script opens the file with newline='' so that Python leaves such breaks alone.
    QCOMPARE(rows.size(), 1);
    const QJsonObject row = rows.first().toObject();
    const TableDef *def = data.store().schema().table(QStringLiteral("session"));
    // The file must have one column per field of the schema, so a field added to the table can't
    // be left out unnoticed.
    QCOMPARE(row.keys().size(), def->fields.size());
    QCOMPARE(row.value(QStringLiteral("sess_dte")).toString(), QStringLiteral("2027-03-14"));
    // Stored as 2.5 and written with two decimals. The flag below was not set by the test and
    // comes out as false, not as an empty field.
    QCOMPARE(row.value(QStringLiteral("sess_qty")).toString(), QStringLiteral("2.50"));
    QCOMPARE(row.value(QStringLiteral("sess_txt")).toString(), QStringLiteral("line one\nline two"));
    QCOMPARE(row.value(QStringLiteral("cancel_flg")).toString(), QStringLiteral("false"));
    QCOMPARE(row.value(QStringLiteral("artist_fk")).toString(), QString::number(band));

    const QString clients = work.dir.filePath(QStringLiteral("artist.csv"));
    QCOMPARE(run({QStringLiteral("--export-csv"), QStringLiteral("artist"), clients, work.path()}).exitCode, 0);
    QFile raw(clients);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // Checked on the raw bytes, since a CSV reader would hide the quoting. The quotation marks are
    // doubled inside a quoted field, and Ann, who needs no quotes, gets none.
    QVERIFY(raw.readAll().contains("\"The Band, \"\"Live\"\"\",Ann,"));
}

void tst_calendarfeed::csvRefusesUnknownTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("unknown") << "bookings";
    // A table name can't be bound as a parameter in SQL, so it has to be compared with the known
    // tables before it gets into a statement. This row starts with a real table name to show that
    // the whole text is compared.
    QTest::newRow("sql") << "session; DROP TABLE artist";
    QTest::newRow("store's own table") << "session_rows";
    QTest::newRow("empty") << "";
}

void tst_calendarfeed::csvRefusesUnknownTable()
{
    BW_STUDIO(data);
    if (backendName != QLatin1String("sqlite"))
        QSKIP("the table check does not depend on the database");
    QFETCH(QString, table);
    data.client(QStringLiteral("The Band"));
    WorkingFolder work;
    const QString file = work.dir.filePath(QStringLiteral("out.csv"));
    const Run r = run({QStringLiteral("--export-csv"), table, file, work.path()});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("is not a table of the database"), r.err.constData());
    // The name is checked before the output is opened, so a refusal leaves no empty file.
    QVERIFY(!QFile::exists(file));
    // The one client is still there, so the text after the semicolon was not run.
    QCOMPARE(data.count(QStringLiteral("artist")), 1);
}

void tst_calendarfeed::helpListsExports()
{
    QFETCH_GLOBAL(QString, backendName);
    if (backendName != QLatin1String("sqlite"))
        QSKIP("no database involved");
    // No folder is given: help has to work without a database, end with 0 and go to standard
    // output, where it can be piped.
    const Run r = run({QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains("--export-ics FILE [--from YYYY-MM-DD] [--to YYYY-MM-DD] [folder]"));
    QVERIFY(r.out.contains("--export-csv TABLE FILE [folder]"));
}

// The test's own process needs no windows, so it runs without a display. As the class is declared
// in a .cpp file, its moc output has to be included below.
QTEST_GUILESS_MAIN(tst_calendarfeed)
#include "tst_calendarfeed.moc"
