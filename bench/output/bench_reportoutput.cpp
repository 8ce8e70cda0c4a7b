// Report output through the real path: a working folder with a generated
// studio database, the program itself run as `brindlework --export-pdf
// sessionlist` (database, shipped layout, the sessions screen's print set,
// cntprint), each run a whole process, side by side with LibreOffice
// converting the same rows headless (Calc from CSV, Writer from HTML). A
// LibreOffice run counts only when its PDF exists, holds the last row and
// has a plausible page count.
//
//   bench_reportoutput compare [rows=10000] [runs=3]
//   bench_reportoutput scale [runs=3]        1k, 10k, 100k, 200k rows: time and peak memory
//   bench_reportoutput preview [rows=200000] first page of the preview, in process
//   bench_reportoutput phases [rows=10000]   in process: print set, layout, painting, memory above the print set
//   bench_reportoutput folder rows dir       only makes the working folder, to look at the output by hand

#include "../generator.h"

#include "data/core/appfolders.h"
#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "data/store/storesettings.h"
#include "output/engine/layoutlocator.h"
#include "output/engine/reportbuilder.h"
#include "output/engine/shippedlayouts.h"
#include "output/print/dataprintsession.h"
#include "output/print/reportpreview.h"
#include "output/writers/pdfexport.h"
#include "scheduling/sessions/sessionprint.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace bw;

namespace {

// Measures the session list report as whole processes or step by step inside this one, with main
// choosing the mode. makeFolder generates the database behind the shared store. compare and scale
// then replace the shared settings with default ones and start the program through ours(); compare
// also runs LibreOffice through office(). Both go through timedProcess and check the PDF before a
// time counts, and range() and median() sum up what is left. phases and preview instead keep the
// store in use and start from openPrintSet.
QString program()
{
    // Taken from the benchmark's own place in the build tree, so the current directory does not
    // matter.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/shell/brindlework");
}

// The result of one process. A non-empty failure means the run did not succeed, and the callers
// test it before they use the numbers, which stay -1 until the timing report is read.
struct Figure {
    double seconds = -1;
    double peakMb = -1;
    QString failure;
};

// Runs a whole process under /usr/bin/time: wall time and peak memory.
Figure timedProcess(const QString &command, const QStringList &arguments, const QString &workDir)
{
    const QString report = workDir + QStringLiteral("/time.txt");
    // Without this, a run that writes no report could be given the figures of the run before it.
    QFile::remove(report);
    QProcess p;
    p.setWorkingDirectory(workDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child must draw without a screen: no X display is passed on and Qt is told to use its
    // offscreen platform.
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    // %e is the elapsed time in seconds and %M the peak resident memory in KB. They go to a file
    // of their own, apart from what the command prints.
    p.start(QStringLiteral("/usr/bin/time"), QStringList{QStringLiteral("-f"), QStringLiteral("%e %M"), QStringLiteral("-o"), report, command} + arguments);
    Figure f;
    // Waits up to an hour. time passes on the command's exit code, so a non-zero code here also
    // covers a failure of the measured program.
    if (!p.waitForFinished(3600 * 1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        f.failure = QStringLiteral("exit %1: %2").arg(p.exitCode()).arg(QString::fromUtf8(p.readAllStandardError()).left(300));
        return f;
    }
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly)) {
        f.failure = QStringLiteral("no timing");
        return f;
    }
    // time may write a message ahead of its figures, so the last line is the one read. "2.31
    // 204800" becomes 2.31 s and 200 MB.
    const QStringList parts = QString::fromLatin1(file.readAll()).trimmed().split(QLatin1Char('\n')).last().split(QLatin1Char(' '));
    f.seconds = parts.value(0).toDouble();
    f.peakMb = parts.value(1).toDouble() / 1024.0;
    return f;
}

// Takes the number from pdfinfo's "Pages:" line. Gives -1 when there is no such line, as for a
// missing file, and that falls below the minimum page count of both callers.
int pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished();
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Searches the text that pdftotext writes to standard output, which is what the "-" asks for. The
// match is exact, case and spacing included.
bool pdfHolds(const QString &pdf, const QString &text)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(600000);
    return QString::fromUtf8(p.readAllStandardOutput()).contains(text);
}

// The rows the session list prints, as the layout shows them.
struct Rows {
    // The titles stand in the order in which readRows appends its cells; a change to one needs the
    // same change in the other.
    QStringList header{"Date", "Time", "Client", "Contact", "Session Type", "Description", "Est. Hrs", "Tentative", "Canceled"};
    QList<QStringList> rows;
};

Rows readRows(Store &store)
{
    Rows out;
    // The left joins keep sessions that have no client or type. Sorting by date and then key fixes
    // which row comes last, and compare looks for that row in LibreOffice's PDF. The indexes v[0]
    // to v[10] below follow this column list.
    const QueryResult r = store.select(QStringLiteral(
        "SELECT s.sess_dte, s.sess_tme, s.ampm_cde, a.artist_nme, a.first_nme, a.last_nme, t.sestyp_dsc, s.sess_dsc, "
        "s.sess_qty, s.tentat_flg, s.cancel_flg FROM session s LEFT JOIN artist a ON a.artist_pk = s.artist_fk "
        "LEFT JOIN sess_type t ON t.sesstyp_pk = s.sesstyp_fk ORDER BY s.sess_dte, s.session_pk"));
    for (const QVariantList &v : r.rows)
        out.rows.append({v[0].toDate().toString(QStringLiteral("MM/dd/yyyy")), v[1].toString() + QLatin1Char(' ') + v[2].toString(),
                         v[3].toString(), v[4].toString() + QLatin1Char(' ') + v[5].toString(), v[6].toString(), v[7].toString(),
                         v[8].toString(), v[9].toBool() ? QStringLiteral("Yes") : QStringLiteral("No"),
                         v[10].toBool() ? QStringLiteral("Yes") : QStringLiteral("No")});
    return out;
}

// A working folder whose database holds `count` generated sessions.
bool makeFolder(const QString &folder, int count)
{
    // As a new working folder is made: the data and reports folders.
    QDir().mkpath(folder + QStringLiteral("/data"));
    QDir().mkpath(folder + QStringLiteral("/reports"));
    StoreSettings settings;
    if (!StoreSettings::fromConnectionSetting(QString(), folder + QStringLiteral("/data"), &settings))
        return false;
    // The settings go in before the shared store is asked for, so that the rows are generated in
    // this folder's database.
    Store::setSharedSettings(settings);
    Store &store = *Store::shared();
    QString error;
    // The first figure is a tenth of the sessions but at least 10: 10,000 sessions give 1,000, and
    // 50 give 10.
    bool ok = bench::generate(store, bench::Size{std::max(10, count / 10), count, 0, 0, 0}, &error);
    if (ok) {
        const TableDef *studio = store.schema().table(QStringLiteral("studio_info"));
        ok = store.createTable(*studio);
        StoredRow row;
        // The values are built by walking the table's own fields, which keeps them in column
        // order. The name is the one compare writes into its HTML, and the other fields stay
        // blank.
        for (const Field &f : studio->fields)
            row.values << (f.name == QLatin1String("studio_nme") ? QVariant(QStringLiteral("Brindle Sound Rooms")) : f.blank());
        // The insert is skipped when the table could not be created.
        ok = ok && store.insertRows(*studio, {row});
    }
    if (!ok)
        std::fprintf(stderr, "generating: %s %s\n", qPrintable(error), qPrintable(store.lastError()));
    return ok;
}

// Sorts its own copy and gives the median with the extremes: 2.4, 2.0 and 2.1 become "2.10 s
// (range 2.00-2.40 over 3 runs)".
QString range(QList<double> values, const char *unit)
{
    std::sort(values.begin(), values.end());
    if (values.isEmpty())
        return QStringLiteral("no valid run");
    // The arguments fill the markers by number, not by position, so the unit is the fourth
    // argument although it is printed second.
    return QStringLiteral("%1 %4 (range %2-%3 over %5 runs)")
        .arg(values[values.size() / 2], 0, 'f', 2)
        .arg(values.first(), 0, 'f', 2)
        .arg(values.last(), 0, 'f', 2)
        .arg(QLatin1String(unit))
        .arg(values.size());
}

// With an even count this is the upper of the two middle values, the same choice as in range(). An
// empty list gives -1, so callers check for that before they divide.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values[values.size() / 2];
}

// Gives the times of the valid runs, so the list may be shorter than runs or empty. peaks, when
// given, grows in step with it and holds the same runs.
QList<double> ours(const QString &folder, const QString &work, int rows, int runs, QList<double> *peaks = nullptr)
{
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        const QString pdf = work + QStringLiteral("/ours.pdf");
        // A PDF left from the run before would otherwise pass the page check for a run that wrote
        // none.
        QFile::remove(pdf);
        const Figure f = timedProcess(program(), {QStringLiteral("--export-pdf"), QStringLiteral("sessionlist"), pdf, folder}, work);
        const int pages = pdfPages(pdf);
        // The floor is one page per 120 rows, 83 for 10,000 rows, and at least 1, so that the -1
        // of an unreadable PDF fails for short lists too.
        if (!f.failure.isEmpty() || pages < std::max(1, rows / 120)) {
            std::printf("  ours: run %d failed (%s, %d pages)\n", run + 1, qPrintable(f.failure), pages);
            continue;
        }
        times << f.seconds;
        if (peaks)
            *peaks << f.peakMb;
        if (run == 0)
            std::printf("  ours: %d pages\n", pages);
    }
    return times;
}

QList<double> office(const QString &office, const QString &input, const QStringList &filter, const QString &work,
                     const QString &lastRow, int rows, int runs)
{
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + work + QStringLiteral("/lo-profile");
    const QString outDir = work + QStringLiteral("/lo");
    // LibreOffice names its output after the input file. sessions.csv and sessions.html therefore
    // both end up as lo/sessions.pdf.
    const QString pdf = outDir + QLatin1Char('/') + QFileInfo(input).completeBaseName() + QStringLiteral(".pdf");
    QStringList arguments{profile, QStringLiteral("--headless")};
    arguments << filter << QStringLiteral("--convert-to") << QStringLiteral("pdf") << QStringLiteral("--outdir") << outDir << input;
    // The first start creates LibreOffice's profile; not counted.
    timedProcess(office, arguments, work);
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        // Needed between runs and also between the two inputs, which share this output name: a
        // stale PDF would hold the right last row and pass the checks.
        QFile::remove(pdf);
        const Figure f = timedProcess(office, arguments, work);
        const int pages = QFile::exists(pdf) ? pdfPages(pdf) : -1;
        // The checks go from cheap to costly, so pdftotext runs only for a PDF with enough pages.
        // All of them come after the process has ended and add nothing to its time.
        if (!f.failure.isEmpty() || pages < std::max(2, rows / 120) || !pdfHolds(pdf, lastRow)) {
            std::printf("  LibreOffice run %d does not count: %s, %d pages%s\n", run + 1, qPrintable(f.failure), pages,
                        QFile::exists(pdf) ? "" : ", no PDF");
            continue;
        }
        times << f.seconds;
        if (run == 0)
            std::printf("  LibreOffice: %d pages\n", pages);
    }
    return times;
}

int compare(int rows, int runs)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("studio"));
    if (!makeFolder(folder, rows))
        return 1;
    // The rows must be read while the shared settings still point to the generated database; the
    // next statement replaces them.
    const Rows data = readRows(*Store::shared());
    Store::setSharedSettings(StoreSettings());
    // Cell 5 is the session's description, the text office() searches for to tell a complete PDF
    // from one cut short.
    const QString lastRow = data.rows.last().at(5);

    QFile csv(dir.filePath(QStringLiteral("sessions.csv")));
    QFile html(dir.filePath(QStringLiteral("sessions.html")));
    if (!csv.open(QIODevice::WriteOnly) || !html.open(QIODevice::WriteOnly))
        return 1;
    {
        // Both streams live in this inner block so that their destructors flush the buffered text
        // before the files are closed and LibreOffice reads them.
        QTextStream c(&csv);
        // Quotes each cell and doubles the quotes inside it, so commas and quotes in the data stay
        // in their column: 5" reel is written as "5"" reel". The cell is taken by value because
        // replace() changes it in place.
        const auto quoted = [](const QStringList &cells) {
            QStringList out;
            for (QString cell : cells)
                out << QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            return out.join(QLatin1Char(','));
        };
        c << quoted(data.header) << '\n';
        for (const QStringList &r : data.rows)
            c << quoted(r) << '\n';
        QTextStream h(&html);
        // The same heading, and a page footer in LibreOffice's own HTML form.
        h << "<html><head><meta charset=\"utf-8\"><title>Session List</title></head><body>"
             "<h1>Session List</h1><p>Brindle Sound Rooms</p><table width=\"100%\"><thead><tr>";
        for (const QString &cell : data.header)
            h << "<th>" << cell.toHtmlEscaped() << "</th>";
        h << "</tr></thead>\n";
        for (const QStringList &r : data.rows) {
            h << "<tr>";
            // Escaping keeps characters such as & and < in the data from being read as markup.
            for (const QString &cell : r)
                h << "<td>" << cell.toHtmlEscaped() << "</td>";
            h << "</tr>\n";
        }
        h << "</table><div title=\"footer\"><p>Brindle Sound Rooms - Session List, page "
             "<sdfield type=PAGE subtype=RANDOM format=PAGE>1</sdfield></p></div></body></html>";
    }
    csv.close();
    html.close();

    std::printf("session list of %d rows to PDF, whole processes, %d runs each\n", rows, runs);
    const QList<double> mine = ours(folder, dir.path(), rows, runs);
    std::printf("  brindlework --export-pdf: %s\n", qPrintable(range(mine, "s")));
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // The program's own figures are already printed by now, so a machine without LibreOffice still
    // gets a result and a zero exit code.
    if (soffice.isEmpty()) {
        std::printf("  LibreOffice is not installed: no comparison\n");
        return 0;
    }
    const QList<double> calc = office(soffice, csv.fileName(), {}, dir.path(), lastRow, rows, runs);
    const QList<double> writer = office(soffice, html.fileName(), {QStringLiteral("--infilter=HTML (StarWriter)")}, dir.path(),
                                        lastRow, rows, runs);
    std::printf("  LibreOffice Calc from CSV: %s\n", qPrintable(range(calc, "s")));
    std::printf("  LibreOffice Writer from HTML: %s\n", qPrintable(range(writer, "s")));
    // The range pairs opposite extremes, the widest the runs allow. With 6, 7 and 8 s against 2, 2
    // and 2.5 s the ratio is 3.5, from 6 / 2.5 = 2.4 to 8 / 2 = 4.0.
    const auto ratio = [&](const QList<double> &theirs, const char *name) {
        if (theirs.isEmpty() || mine.isEmpty()) {
            std::printf("  against %s: no ratio (a side has no valid run)\n", name);
            return;
        }
        const double best = *std::min_element(mine.begin(), mine.end());
        const double worst = *std::max_element(mine.begin(), mine.end());
        std::printf("  against %s: %.1f times as fast (range %.1f-%.1f; goal 3)\n", name, median(theirs) / median(mine),
                    *std::min_element(theirs.begin(), theirs.end()) / worst,
                    *std::max_element(theirs.begin(), theirs.end()) / best);
    };
    ratio(calc, "Calc");
    ratio(writer, "Writer");
    return 0;
}

int scale(int runs)
{
    std::printf("session list to PDF by rows, whole processes, %d runs each\n", runs);
    for (int rows : {1000, 10000, 100000, 200000}) {
        // Each size gets a folder of its own, removed at the end of its turn, so no database
        // carries over to the next size.
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("studio"));
        if (!makeFolder(folder, rows))
            return 1;
        Store::setSharedSettings(StoreSettings());
        QList<double> peaks;
        const QList<double> times = ours(folder, dir.path(), rows, runs, &peaks);
        // The factor 1e6 turns seconds into milliseconds and single rows into thousands: 2.5 s for
        // 10,000 rows is 250 ms per 1,000.
        if (times.isEmpty())
            std::printf("  %6d rows: no valid run\n", rows);
        else
            std::printf("  %6d rows: %s, %.1f ms per 1,000 rows; peak memory %s\n", rows, qPrintable(range(times, "s")),
                        median(times) * 1e6 / rows, qPrintable(range(peaks, "MB")));
        std::fflush(stdout);
    }
    return 0;
}

// Resident and peak memory of this process in MB, from /proc.
double memoryMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The key must include its colon, as in "VmRSS:", so that what follows starts with the number.
    // The kernel gives KB: 204800 kB is returned as 200. A key that is not found gives -1.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// A working folder of `rows` sessions with the shipped layouts, and the
// session list's print set read as the screen reads it (taking `query` ms).
bool openPrintSet(const QString &folder, int rows, DataSession &ds, double &query)
{
    QString error;
    if (!makeFolder(folder, rows) || !output::shippedlayouts::install(folder + QStringLiteral("/reports"), &error))
        return false;
    // Set here because both callers look up the layout with layouts::locate after this returns.
    appFolders().reptpath = folder + QStringLiteral("/reports");
    appFolders().custpath = folder + QStringLiteral("/custom");
    QElapsedTimer t;
    // Started after the database and layouts are in place, so query covers fillList alone.
    t.start();
    const bool read = sessionprint::fillList(ds, QDate(), QDate());
    query = t.nsecsElapsed() / 1e6;
    return read;
}

// In process, to tell the renderer from the print set: the time of each
// step and the memory above the print set.
int phases(int rows)
{
    QTemporaryDir dir;
    DataSession ds;
    double query = 0;
    if (!openPrintSet(dir.filePath(QStringLiteral("studio")), rows, ds, query))
        return 1;
    QString error;
    QElapsedTimer t;
    // The baseline: read once the print set is in memory and before any of the report is built.
    const double printSet = memoryMb("VmRSS:");
    output::DataPrintSession session(ds);
    t.start();
    auto report = output::buildReport(output::layouts::locate(QStringLiteral("sessionlist")).path, *session.selectedRows(),
                                      QStringLiteral("Session List"), &error);
    if (!report)
        return 1;
    // Asked for inside the timed stretch, so that finding the pages counts as layout and not as
    // painting.
    const int pages = report->pageCount();
    const double layout = t.nsecsElapsed() / 1e6;
    t.restart();
    if (!output::writePdf(*report, dir.filePath(QStringLiteral("p.pdf")), QStringLiteral("Session List"), &error))
        return 1;
    const double paint = t.nsecsElapsed() / 1e6;
    // VmHWM is the highest resident size since the process began, generating the data included.
    // The last figure is that peak less the baseline.
    std::printf("%d rows, %d pages: print set %.0f ms (%.0f MB resident), pages found %.0f ms, PDF painted %.0f ms; "
                "peak %.0f MB, %.0f MB above the print set\n",
                rows, pages, query, printSet, layout, paint, memoryMb("VmHWM:"), memoryMb("VmHWM:") - printSet);
    return 0;
}

int preview(int rows)
{
    QTemporaryDir dir;
    DataSession ds;
    double query = 0;
    if (!openPrintSet(dir.filePath(QStringLiteral("studio")), rows, ds, query))
        return 1;
    QString error;
    QElapsedTimer t;
    // The clock leaves out reading the print set, which is reported separately, and takes in
    // building the report and the window.
    t.start();
    output::DataPrintSession session(ds);
    const output::ReportRows *print = session.selectedRows();
    auto report = output::buildReport(output::layouts::locate(QStringLiteral("sessionlist")).path, *print,
                                      QStringLiteral("Session List"), &error);
    if (!report)
        return 1;
    output::ReportPreview window(*report, QStringLiteral("Session List"), {});
    window.show();
    // show() leaves painting to the event loop. Handling the waiting events here brings the first
    // page into the measured time.
    QApplication::processEvents();
    const double first = t.nsecsElapsed() / 1e6;
    std::printf("preview of %d rows: print set read in %.0f ms; first page on screen %.0f ms after (goal: under 1,000 ms)\n",
                rows, query, first);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform when it is constructed. A platform
    // already set by the caller is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Line buffering makes each finished line appear at once, even when the output goes to a pipe
    // or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("compare");
    // The fallback stands in for a missing argument only; text that is not a number gives 0.
    const auto number = [&](int i, int fallback) { return argc > i ? QString::fromLocal8Bit(argv[i]).toInt() : fallback; };
    if (mode == QLatin1String("scale"))
        return scale(number(2, 3));
    if (mode == QLatin1String("phases"))
        return phases(number(2, 10000));
    if (mode == QLatin1String("preview"))
        return preview(number(2, 200000));
    // This folder is not a temporary one and stays after the program ends.
    if (mode == QLatin1String("folder") && argc > 3)
        return makeFolder(QString::fromLocal8Bit(argv[3]), number(2, 1000)) ? 0 : 1;
    // Any other mode ends up here, and so does "folder" without a directory: "folder 500" compares
    // 500 rows over 3 runs.
    return compare(number(2, 10000), number(3, 3));
}
