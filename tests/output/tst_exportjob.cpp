/*
 * Runs the real program as an unattended job with --export-pdf or --export-xls, and checks its
 * exit status, its messages and the files it leaves. initTestCase() has the program install a new
 * working folder, then opens that folder's store from the test process and enters rows with fixed
 * dates and amounts. The tests share these rows and start the program through brindlework(), one
 * process per call; pdftotext and a Python script using xlrd turn the results into text. Expected
 * values follow from the rows in initTestCase(), so a change there means working them out again.
 */
#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "data/store/storesettings.h"
#include "data/values/decimal.h"
#include "tempworkdir.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace bw;
using bw::test::TempWorkDir;
using bw::test::runTool;

namespace {

// What one run of the program left behind. The status stays -1 when there is no exit code to give:
// the program did not start, did not end in time, or crashed.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// The program as an evening job starts it: no display at all.
Run brindlework(const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes as well as the two display variables: a platform chosen for the test
    // run itself would otherwise be inherited and hide a job that cannot start without a display.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    // The build folder comes from the BW_BINARY_DIR environment variable, which must be set for
    // the program to be found.
    p.start(qEnvironmentVariable("BW_BINARY_DIR") + QStringLiteral("/src/shell/brindlework"), arguments);
    Run run;
    // Two minutes, in milliseconds. This is also false when the program could not be started; both
    // cases return the untouched Run with status -1 and no output.
    if (!p.waitForFinished(120000))
        return run;
    // After a crash exitCode() has no meaning, so a crash is told apart by -1 and cannot pass for
    // an expected 1 or 2.
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// Gives an empty string when pdftotext fails. Checks that something is absent would pass on that,
// so listLayouts() first asks for text that is not empty.
QString pdfText(const QString &pdf)
{
    bool ok = false;
    const QByteArray out = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &ok);
    return ok ? QString::fromUtf8(out) : QString();
}

// The values of each named column of the workbook's first sheet, top to
// bottom, joined by "|": one line per column, as "column=v1|v2".
QStringList workbookColumns(const QString &xls, const QStringList &columns, bool *ok)
{
    // With -c, sys.argv[1] is the workbook and the arguments after it are column names. Row 0
    // holds the headings, so values start at row 1. A heading that is missing makes h.index()
    // raise, the script ends with an error and `ok` tells the caller.
    const QStringList script{QStringLiteral("-c"),
         QStringLiteral("import sys,xlrd\n"
                        "s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                        "h=s.row_values(0)\n"
                        "for c in sys.argv[2:]:\n"
                        "    i=h.index(c)\n"
                        "    v=[s.cell_value(r,i) for r in range(1,s.nrows)]\n"
                        "    print(c+'='+'|'.join(str(x).strip() for x in v))\n"),
                             xls};
    const QByteArray out = runTool(QStringLiteral("/usr/bin/python3"), script + columns, ok);
    // The trim takes off the last line feed, which would otherwise add an empty entry to the list
    // and upset the comparison with the expected columns.
    return QString::fromUtf8(out).trimmed().split(QLatin1Char('\n'));
}

// Amounts are built from text, so 411.17 does not pass through a double on its way to the store.
Decimal money(const char *text)
{
    return Decimal::fromString(QLatin1String(text));
}

} // namespace

// Qt Test runs initTestCase() first and cleanupTestCase() last. The tests between them do not add
// or change rows, so they do not depend on one another's order.
class ExportJobTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pdfOfSessionsInRange();
    void workbookOfSessionsInRange();
    void customCopyFirst();
    void listLayouts_data();
    void listLayouts();
    void failureKeepsOlderFile();
    void failuresEndNonZero_data();
    void failuresEndNonZero();
    void helpListsTheJobs();

private:
    TempWorkDir m_dir;
    // The program's working folder inside m_dir, given as the last argument of the jobs.
    QString m_folder;
};

// Prepares the shared folder and rows in a fixed order: the program's first run creates the
// folder, the store settings are pointed at its data, and then parents are added before the rows
// that carry their keys.
void ExportJobTest::initTestCase()
{
    m_folder = m_dir.filePath(QStringLiteral("studio"));
    // A new working folder: the job installs it as the program's first start does.
    const Run first = brindlework({QStringLiteral("--export-pdf"), QStringLiteral("sessionlist"),
                                   m_dir.filePath(QStringLiteral("empty.pdf")), m_folder});
    QVERIFY2(first.status == 0, qPrintable(first.err));
    // A session list with nothing in it still succeeds and says so on the page, unlike
    // contfollowup, which ends with status 1 when no record matches.
    QVERIFY(pdfText(m_dir.filePath(QStringLiteral("empty.pdf"))).contains(QStringLiteral("No sessions are booked.")));

    StoreSettings settings;
    QVERIFY(StoreSettings::fromConnectionSetting(QString(), m_folder + QStringLiteral("/data"), &settings));
    // Must come before the DataSession is used, so that addrow() below writes into the same data
    // folder the program reads.
    Store::setSharedSettings(settings);
    DataSession ds;
    // addrow() gives the key of the new row, which later rows use as their foreign key. The tests
    // take zero as a failure.
    const qint64 type = addrow(ds, QStringLiteral("sess_type"), {{QStringLiteral("sestyp_dsc"), QStringLiteral("Tracking")}});
    const qint64 band = addrow(ds, QStringLiteral("artist"), {{QStringLiteral("artist_nme"), QStringLiteral("The Band")}});
    QVERIFY(type && band);
    // The studio's name is part of the printed heading, "Brindle Sound Rooms - Session List", that
    // pdfOfSessionsInRange() looks for.
    addrow(ds, QStringLiteral("studio_info"), {{QStringLiteral("studio_nme"), QStringLiteral("Brindle Sound Rooms")}});
    // Sixty days of March and April, two sessions a day, entered out of order.
    for (int day = 59; day >= 0; --day)
        for (const char *ampm : {"PM", "AM"})
            QVERIFY(addrow(ds, QStringLiteral("session"),
                        {{QStringLiteral("artist_fk"), band},
                         {QStringLiteral("sesstyp_fk"), type},
                         {QStringLiteral("sess_dte"), QDate(2026, 3, 1).addDays(day)},
                         {QStringLiteral("sess_tme"), QStringLiteral("10:00")},
                         {QStringLiteral("ampm_cde"), QString::fromLatin1(ampm)},
                         {QStringLiteral("sess_dsc"), QStringLiteral("Take d%1%2").arg(day).arg(QLatin1String(ampm))}}));

    // The other lists: clients, their projects, invoices of sessions and
    // projects, and contacts, each row as its screen adds it.
    const auto client = [&](const char *name) {
        return addrow(ds, QStringLiteral("artist"), {{QStringLiteral("artist_nme"), QLatin1String(name)}});
    };
    // With "The Band" above there are four clients. The names are distinct so that a client can be
    // found by a plain text search in the printed lists.
    const qint64 aster = client("Aster Quartet"), marrow = client("Marrow Choir"), paidUp = client("Paid Up Trio");
    QVERIFY(aster && marrow && paidUp);
    const auto project = [&](qint64 artist, const char *name, const QDate &start) {
        return addrow(ds, QStringLiteral("project"),
                      {{QStringLiteral("artist_fk"), artist}, {QStringLiteral("proj_nme"), QLatin1String(name)},
                       {QStringLiteral("start_dte"), start}});
    };
    // Start dates run against the order of entry: the second project starts first. The projlist
    // case can therefore tell sorting by date from the order in which rows were added.
    const qint64 debut = project(aster, "Aster Debut LP", QDate(2026, 1, 5));
    const qint64 requiem = project(marrow, "Marrow Requiem", QDate(2025, 11, 1));
    const qint64 single = project(paidUp, "Paid Up Single", QDate(2026, 2, 14));
    QVERIFY(debut && requiem && single);
    // In key order the first two sessions are the first two entered, day 59 PM and day 59 AM. Both
    // belong to The Band, which is how invoices on them come under that client.
    const QueryResult sessions = ds.store()->select(QStringLiteral("SELECT session_pk FROM session ORDER BY session_pk"));
    QVERIFY(sessions.ok && sessions.rows.size() >= 2);
    // `link` names the foreign key column to fill, session_fk or project_fk, so one helper covers
    // both ways an invoice reaches its client. The total and the balance differ in each unpaid
    // invoice, which shows from a printed number which of the two was used.
    const auto invoice = [&](const char *link, const QVariant &key, const QDate &dated, const char *total,
                             const char *balance) {
        return addrow(ds, QStringLiteral("inv_hdr"),
                      {{QStringLiteral("inv_dte"), dated},
                       {QLatin1String(link), key},
                       {QStringLiteral("invtot_amt"), QVariant::fromValue(money(total))},
                       {QStringLiteral("invnet_amt"), QVariant::fromValue(money(total) - money("100.00"))},
                       {QStringLiteral("invbal_amt"), QVariant::fromValue(money(balance))}});
    };
    // Dated in January although its session is on 29 April, so a list that chose by session date
    // instead of invoice date would give other rows.
    QVERIFY(invoice("session_fk", sessions.rows[0].value(0), QDate(2026, 1, 15), "411.17", "111.01"));
    QVERIFY(invoice("project_fk", debut, QDate(2026, 2, 10), "422.27", "122.02"));
    QVERIFY(invoice("session_fk", sessions.rows[1].value(0), QDate(2026, 2, 20), "433.37", "133.03"));
    // On 1 March 2026 this invoice is 61 days old, the first day of the oldest column that
    // agedunpaid is checked for.
    QVERIFY(invoice("project_fk", requiem, QDate(2025, 12, 30), "444.47", "144.04"));
    // A zero balance keeps this client out of agedunpaid, while the total still counts in
    // revenuebymonth.
    QVERIFY(invoice("project_fk", single, QDate(2026, 3, 20), "455.57", "0.00"));
    // The one invoice of 2024, there to show that revenuebymonth leaves out other years and can be
    // asked for that year alone.
    QVERIFY(invoice("project_fk", requiem, QDate(2024, 11, 5), "466.67", "0.00"));
    const qint64 call = addrow(ds, QStringLiteral("cont_type"), {{QStringLiteral("contyp_dsc"), QStringLiteral("Phone call")}});
    QVERIFY(call);
    const auto contact = [&](const char *name, const QDate &dated, bool follow) {
        return addrow(ds, QStringLiteral("contacts"),
                      {{QStringLiteral("cont_dte"), dated},
                       {QStringLiteral("contyp_fk"), call},
                       {QStringLiteral("cont_nme"), QLatin1String(name)},
                       {QStringLiteral("notes_txt"), QStringLiteral("Asked about rates")},
                       {QStringLiteral("follow_flg"), follow}});
    };
    // Entered with the later date first, so the expected order, Wren Ostrander before Ilse Varga,
    // has to come from sorting.
    QVERIFY(contact("Ilse Varga", QDate(2026, 5, 20), true));
    QVERIFY(contact("Wren Ostrander", QDate(2026, 5, 2), true));
    QVERIFY(contact("Odo Pellinore", QDate(2026, 4, 1), true));
    // Inside the dates the test asks for but not marked for follow-up, so it is the flag alone
    // that must keep this contact off the list.
    QVERIFY(contact("Quill Hartigan", QDate(2026, 5, 10), false));
}

void ExportJobTest::cleanupTestCase()
{
    // Takes the shared settings off the test's folder before m_dir goes away with the test object.
    Store::setSharedSettings(StoreSettings());
}

void ExportJobTest::pdfOfSessionsInRange()
{
    const QString pdf = m_dir.filePath(QStringLiteral("range.pdf"));
    // 11 March is day 10 and 9 April is day 39, counting 1 March as day 0. Both ends belong to the
    // range.
    const Run run = brindlework({QStringLiteral("--export-pdf"), QStringLiteral("sessionlist"), pdf, QStringLiteral("--from"),
                                 QStringLiteral("2026-03-11"), QStringLiteral("--to"), QStringLiteral("2026-04-09"), m_folder});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString text = pdfText(pdf);
    qsizetype last = -1;
    for (int day = 0; day < 60; ++day) {
        // Day 40 is 10 April, the first day past --to. Thirty days of two sessions make the 60
        // checked at the end.
        const bool inRange = day >= 10 && day < 40;
        // Ordered by date, then as entered (the evening first).
        for (const char *ampm : {"PM", "AM"}) {
            const QString take = QStringLiteral("Take d%1%2").arg(day).arg(QLatin1String(ampm));
            // The take is counted together with the line feed or space after it, since pdftotext
            // may put either there. One inside the range must occur once, one outside it not at
            // all.
            QCOMPARE(text.count(take + QLatin1Char('\n')) + text.count(take + QLatin1Char(' ')), inRange ? 1 : 0);
            if (inRange) {
                // Looks for a position strictly after the take before it, which proves the order
                // across the whole document, page breaks included.
                QVERIFY2(text.indexOf(take) > last, qPrintable(take));
                last = text.indexOf(take);
            }
        }
    }
    QVERIFY(text.contains(QStringLiteral("Brindle Sound Rooms - Session List")));
    QVERIFY(text.contains(QStringLiteral("60 sessions")));
}

// Gives --to without --from, so the range is open at its start and must reach back to the first
// session.
void ExportJobTest::workbookOfSessionsInRange()
{
    const QString xls = m_dir.filePath(QStringLiteral("range.xls"));
    const Run run = brindlework({QStringLiteral("--export-xls"), QStringLiteral("sessionlist"), xls, QStringLiteral("--to"),
                                 QStringLiteral("2026-03-05"), m_folder});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    bool ok = false;
    const QByteArray out = runTool(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys,xlrd; s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0); "
                        "h=s.row_values(0); i=h.index('sess_dsc'); print(s.nrows-1, s.cell_value(1,i), s.cell_value(s.nrows-1,i))"),
         xls},
        &ok);
    QVERIFY2(ok, out.constData());
    // 1 to 5 March are days 0 to 4, two sessions a day: ten rows below the headings. The first is
    // day 0's PM, which was entered before its AM, and the last is day 4's AM.
    QCOMPARE(out.trimmed(), QByteArray("10 Take d0PM Take d4AM"));
}

void ExportJobTest::customCopyFirst()
{
    // Has the same file name as the shipped layout but lies in the custom folder, where the
    // program has to look first.
    QFile custom(m_folder + QStringLiteral("/custom/sessionlist.frx"));
    QVERIFY(custom.open(QIODevice::WriteOnly));
    // A layout unlike the shipped one: its own sentence shows which of the two was used, and the
    // rows section repeats for each session.
    custom.write("<p>Our own list</p>{{#rows}}<p>{{sess_dsc}}</p>{{/rows}}");
    custom.close();
    const QString pdf = m_dir.filePath(QStringLiteral("custom.pdf"));
    // 29 April is day 59, the last with sessions, so the list holds just its two takes.
    const Run run = brindlework({QStringLiteral("--export-pdf"), QStringLiteral("sessionlist"), pdf, QStringLiteral("--from"),
                                 QStringLiteral("2026-04-29"), m_folder});
    // Removed before the checks, because a failing check leaves the test at once and later tests
    // print sessionlist from the same folder.
    QFile::remove(custom.fileName());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Our own list")));
    QVERIFY(text.contains(QStringLiteral("Take d59PM")));
    QVERIFY(!text.contains(QStringLiteral("Take d57AM")));
}

// Each case is run by listLayouts() as a PDF and as a workbook. `present` is in printing order,
// and `columns` gives the workbook's values in row order.
void ExportJobTest::listLayouts_data()
{
    QTest::addColumn<QStringList>("arguments"); // layout, then the dates
    QTest::addColumn<QStringList>("present");   // in the PDF once each
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QStringList>("columns");   // of the workbook, "column=v1|v2" top to bottom
    // The same day at both ends must give that whole day and nothing of its neighbours, days 0 and
    // 2.
    QTest::newRow("sessionlist one day")
        << QStringList{"sessionlist", "--from", "2026-03-02", "--to", "2026-03-02"} << QStringList{"Take d1PM", "Take d1AM"}
        << QStringList{"Take d0PM", "Take d2AM"} << QStringList{"sess_dsc=Take d1PM|Take d1AM"};
    // Newest first: 10 February, then 15 January. The client is found through the project for the
    // first and through the session for the second.
    QTest::newRow("invoicelist by invoice date")
        << QStringList{"invoicelist", "--from", "2026-01-01", "--to", "2026-02-15"} << QStringList{"422.27", "411.17"}
        << QStringList{"433.37", "444.47", "455.57", "466.67"}
        << QStringList{"invtot_amt=422.27|411.17", "artist_nme=Aster Quartet|The Band"};
    // The invoice of 10 February falls just before the start, and no --to leaves the range open to
    // 20 March.
    QTest::newRow("invoicelist from a date on")
        << QStringList{"invoicelist", "--from", "2026-02-15"} << QStringList{"455.57", "433.37"}
        << QStringList{"411.17", "422.27", "444.47", "466.67"} << QStringList{"invtot_amt=455.57|433.37"};
    // Ages on 1 March: Aster's invoice of 10 February is 19 days old and The Band's of 20 February
    // is 9, both current. The Band's of 15 January is 45 days old and goes into d31_amt, and
    // Marrow's of 30 December, at 61, into d61_amt. The amounts are balances, not totals.
    QTest::newRow("agedunpaid as of --to")
        << QStringList{"agedunpaid", "--to", "2026-03-01"} << QStringList{"Aster Quartet", "Marrow Choir", "The Band"}
        << QStringList{"Paid Up Trio"}
        << QStringList{"artist_nme=Aster Quartet|Marrow Choir|The Band", "cur_amt=122.02|0.0|133.03",
                       "d31_amt=0.0|0.0|111.01", "d61_amt=0.0|144.04|0.0"};
    // The dates pick whole years, here 2025 and 2026, so February and March show although --to is
    // 31 January. February adds two invoice totals: 422.27 + 433.37 = 855.64.
    QTest::newRow("revenuebymonth of two years")
        << QStringList{"revenuebymonth", "--from", "2025-06-01", "--to", "2026-01-31"}
        << QStringList{"December 2025", "January 2026", "February 2026", "March 2026"}
        << QStringList{"November 2024"}
        << QStringList{"month_nme=December 2025|January 2026|February 2026|March 2026",
                       "chg_amt=444.47|411.17|855.64|455.57"};
    // Without --from the list covers the year --to lies in, so the invoice of 5 November 2024
    // stands alone.
    QTest::newRow("revenuebymonth of the year of --to")
        << QStringList{"revenuebymonth", "--to", "2024-12-31"} << QStringList{"November 2024"}
        << QStringList{"December 2025", "January 2026"} << QStringList{"month_nme=November 2024"};
    // Takes no dates, so `arguments` has the layout name alone. The clients come by name, with
    // "The Band" sorted under T.
    QTest::newRow("clientlist")
        << QStringList{"clientlist"} << QStringList{"Aster Quartet", "Marrow Choir", "Paid Up Trio", "The Band"} << QStringList{}
        << QStringList{"artist_nme=Aster Quartet|Marrow Choir|Paid Up Trio|The Band"};
    // By start date: 1 November 2025, 5 January 2026, 14 February 2026.
    QTest::newRow("projlist")
        << QStringList{"projlist"} << QStringList{"Marrow Requiem", "Aster Debut LP", "Paid Up Single"} << QStringList{}
        << QStringList{"proj_nme=Marrow Requiem|Aster Debut LP|Paid Up Single"};
    // One row is kept out by its date, Odo Pellinore on 1 April, and one by its flag, Quill
    // Hartigan.
    QTest::newRow("contfollowup by contact date")
        << QStringList{"contfollowup", "--from", "2026-05-01", "--to", "2026-05-31"}
        << QStringList{"Wren Ostrander", "Ilse Varga"} << QStringList{"Odo Pellinore", "Quill Hartigan"}
        << QStringList{"cont_nme=Wren Ostrander|Ilse Varga"};
}

void ExportJobTest::listLayouts()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(QStringList, columns);
    // The case's name becomes the file name, for example "invoicelist_from_a_date_on.pdf", so the
    // cases do not overwrite one another's files in the shared folder.
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
    const QString xls = m_dir.filePath(name + QStringLiteral(".xls"));
    // What follows the layout name; empty for the lists that take no dates.
    const QStringList dates = arguments.mid(1);
    const Run printed = brindlework(QStringList{QStringLiteral("--export-pdf"), arguments[0], pdf} + dates + QStringList{m_folder});
    QVERIFY2(printed.status == 0, qPrintable(printed.err));
    const QString text = pdfText(pdf);
    // An unreadable PDF gives empty text, which would satisfy the `absent` checks below.
    QVERIFY(!text.isEmpty());
    // In the order the screen prints them.
    qsizetype last = -1;
    for (const QString &row : present) {
        // Exactly once: a value that also showed up elsewhere on the page would make the order
        // check below unreliable.
        QVERIFY2(text.count(row) == 1, qPrintable(row + QStringLiteral(" in:\n") + text));
        QVERIFY2(text.indexOf(row) > last, qPrintable(row));
        last = text.indexOf(row);
    }
    for (const QString &row : absent)
        QVERIFY2(!text.contains(row), qPrintable(row));
    const Run exported = brindlework(QStringList{QStringLiteral("--export-xls"), arguments[0], xls} + dates + QStringList{m_folder});
    QVERIFY2(exported.status == 0, qPrintable(exported.err));
    QStringList names;
    // The part before "=" is the heading the script looks for, so one string serves as both the
    // request and the expected answer.
    for (const QString &column : columns)
        names << column.section(QLatin1Char('='), 0, 0);
    bool ok = false;
    const QStringList read = workbookColumns(xls, names, &ok);
    QVERIFY2(ok, qPrintable(read.join(QLatin1Char('\n'))));
    // Compares values, their order and the number of rows together, so a row too many in the
    // workbook fails as well.
    QCOMPARE(read, columns);
}

void ExportJobTest::failureKeepsOlderFile()
{
    // Last night's file stays as it was when tonight's job has nothing to write.
    const QString pdf = m_dir.filePath(QStringLiteral("followups.pdf"));
    // Without dates the list has rows, which gives the file that the second run must leave alone.
    const Run first = brindlework({QStringLiteral("--export-pdf"), QStringLiteral("contfollowup"), pdf, m_folder});
    QVERIFY2(first.status == 0, qPrintable(first.err));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const Run run = brindlework({QStringLiteral("--export-pdf"), QStringLiteral("contfollowup"), pdf, QStringLiteral("--from"),
                                 QStringLiteral("2030-01-01"), m_folder});
    // No contact is dated 2030 or later, so this job is asked to write the same file with nothing
    // to put in it.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("No matching records were found.")), qPrintable(run.err));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared byte by byte: a rewritten file with the same text would most likely differ, and an
    // emptied one certainly does.
    QCOMPARE(file.readAll(), before);
}

// Status 2 stands for a command line that is wrong in itself: a bad date, a missing value, dates
// the wrong way round. Status 1 is for one that can be read but not carried out, because of the
// layout, its data or the file to write.
void ExportJobTest::failuresEndNonZero_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown layout") << QStringList{"--export-pdf", "nosuch", "x.pdf"} << 1 << "nosuch";
    QTest::newRow("bad date") << QStringList{"--export-pdf", "sessionlist", "x.pdf", "--from", "03/01/2026"} << 2
                              << "is not a date of the form YYYY-MM-DD";
    // failuresEndNonZero() adds the folder, so the program sees one word after the option where a
    // layout and a file name are needed.
    QTest::newRow("no file") << QStringList{"--export-xls"} << 2 << "needs a layout and a file name";
    // New files cannot be made in /proc, even by root, so this fails whichever user runs the
    // tests.
    QTest::newRow("folder not writable") << QStringList{"--export-pdf", "sessionlist", "/proc/x.pdf"} << 1 << "x.pdf";
    QTest::newRow("from after to") << QStringList{"--export-pdf", "sessionlist", "x.pdf", "--from", "2026-05-02", "--to",
                                                  "2026-05-01"}
                                   << 2 << "--from is later than --to.";
    // The message names the seven list layouts in full, in the same order as helpListsTheJobs()
    // goes through them; a new list layout has to be added in both places.
    QTest::newRow("one record's layout")
        << QStringList{"--export-pdf", "invoice", "x.pdf"} << 1
        << "The layout invoice prints one record, which only its screen chooses; the command line knows sessionlist, "
           "invoicelist, agedunpaid, revenuebymonth, clientlist, projlist, contfollowup.";
    QTest::newRow("one record's layout to Excel") << QStringList{"--export-xls", "tracksheet", "x.xls"} << 1
                                                  << "The layout tracksheet prints one record";
    QTest::newRow("dates for a list without")
        << QStringList{"--export-xls", "clientlist", "x.xls", "--from", "2026-01-01"} << 1
        << "The layout clientlist has no dates to choose by: leave out --from and --to.";
    // agedunpaid takes --to as the day to count from, so a --from has no meaning for it and is
    // refused rather than passed over.
    QTest::newRow("from for one day") << QStringList{"--export-pdf", "agedunpaid", "x.pdf", "--from", "2026-01-01"} << 1
                                      << "The layout agedunpaid counts on one day";
    // The right form but not a day of the calendar: the date itself must be checked, not just its
    // pattern.
    QTest::newRow("no day of that month") << QStringList{"--export-xls", "invoicelist", "x.xls", "--to", "2026-02-30"} << 2
                                          << "--to 2026-02-30 is not a date of the form YYYY-MM-DD";
    QTest::newRow("workbook not writable") << QStringList{"--export-xls", "invoicelist", "/proc/x.xls"} << 1 << "x.xls";
    QTest::newRow("nothing to follow up")
        << QStringList{"--export-pdf", "contfollowup", "x.pdf", "--from", "2030-01-01"} << 1
        << "No matching records were found.";
}

void ExportJobTest::failuresEndNonZero()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    const Run run = brindlework(arguments + QStringList{m_folder});
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A relative name could also have been taken from the working folder, so that place is checked
    // too. The size test further down passes over the case that gives no file name.
    QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("/x.pdf")));
    // A file named from where the job started is not left behind either.
    if (arguments.size() > 2)
        QVERIFY2(!QFileInfo::exists(arguments[2]), qPrintable(arguments[2]));
}

void ExportJobTest::helpListsTheJobs()
{
    const Run run = brindlework({QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.contains(QStringLiteral("--export-pdf LAYOUT FILE [--from DATE] [--to DATE] [folder]")));
    QVERIFY(run.out.contains(QStringLiteral("--export-xls LAYOUT FILE [--from DATE] [--to DATE] [folder]")));
    QVERIFY(run.out.contains(QStringLiteral("Layouts for --export-pdf and --export-xls:\n")));
    // The line feed, two spaces and the space after the name make sure that the layout has its own
    // line in the list and is not just mentioned in a sentence.
    for (const char *layout : {"sessionlist", "invoicelist", "agedunpaid", "revenuebymonth", "clientlist", "projlist",
                               "contfollowup"})
        QVERIFY2(run.out.contains(QStringLiteral("\n  %1 ").arg(QLatin1String(layout))), layout);
}

QTEST_MAIN(ExportJobTest)
#include "tst_exportjob.moc"
