#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "data/store/storesettings.h"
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
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("BW_BINARY_DIR") + QStringLiteral("/src/shell/brindlework"), arguments);
    Run run;
    if (!p.waitForFinished(120000))
        return run;
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

QString pdfText(const QString &pdf)
{
    bool ok = false;
    const QByteArray out = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &ok);
    return ok ? QString::fromUtf8(out) : QString();
}

} // namespace

class ExportJobTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pdfOfSessionsInRange();
    void workbookOfSessionsInRange();
    void customCopyFirst();
    void failuresEndNonZero_data();
    void failuresEndNonZero();
    void helpListsTheJobs();

private:
    TempWorkDir m_dir;
    QString m_folder;
};

void ExportJobTest::initTestCase()
{
    m_folder = m_dir.filePath(QStringLiteral("studio"));
    // A new working folder: the job installs it as the program's first start does.
    const Run first = brindlework({QStringLiteral("--export-pdf"), QStringLiteral("sessionlist"),
                                   m_dir.filePath(QStringLiteral("empty.pdf")), m_folder});
    QVERIFY2(first.status == 0, qPrintable(first.err));
    QVERIFY(pdfText(m_dir.filePath(QStringLiteral("empty.pdf"))).contains(QStringLiteral("No sessions are booked.")));

    StoreSettings settings;
    QVERIFY(StoreSettings::fromConnectionSetting(QString(), m_folder + QStringLiteral("/data"), &settings));
    Store::setSharedSettings(settings);
    DataSession ds;
    const qint64 type = addrow(ds, QStringLiteral("sess_type"), {{QStringLiteral("sestyp_dsc"), QStringLiteral("Tracking")}});
    const qint64 band = addrow(ds, QStringLiteral("artist"), {{QStringLiteral("artist_nme"), QStringLiteral("The Band")}});
    QVERIFY(type && band);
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
}

void ExportJobTest::cleanupTestCase()
{
    Store::setSharedSettings(StoreSettings());
}

void ExportJobTest::pdfOfSessionsInRange()
{
    const QString pdf = m_dir.filePath(QStringLiteral("range.pdf"));
    const Run run = brindlework({QStringLiteral("--export-pdf"), QStringLiteral("sessionlist"), pdf, QStringLiteral("--from"),
                                 QStringLiteral("2026-03-11"), QStringLiteral("--to"), QStringLiteral("2026-04-09"), m_folder});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString text = pdfText(pdf);
    qsizetype last = -1;
    for (int day = 0; day < 60; ++day) {
        const bool inRange = day >= 10 && day < 40;
        // Ordered by date, then as entered (the evening first).
        for (const char *ampm : {"PM", "AM"}) {
            const QString take = QStringLiteral("Take d%1%2").arg(day).arg(QLatin1String(ampm));
            QCOMPARE(text.count(take + QLatin1Char('\n')) + text.count(take + QLatin1Char(' ')), inRange ? 1 : 0);
            if (inRange) {
                QVERIFY2(text.indexOf(take) > last, qPrintable(take));
                last = text.indexOf(take);
            }
        }
    }
    QVERIFY(text.contains(QStringLiteral("Brindle Sound Rooms - Session List")));
    QVERIFY(text.contains(QStringLiteral("60 sessions")));
}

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
    QCOMPARE(out.trimmed(), QByteArray("10 Take d0PM Take d4AM"));
}

void ExportJobTest::customCopyFirst()
{
    QFile custom(m_folder + QStringLiteral("/custom/sessionlist.frx"));
    QVERIFY(custom.open(QIODevice::WriteOnly));
    custom.write("<p>Our own list</p>{{#rows}}<p>{{sess_dsc}}</p>{{/rows}}");
    custom.close();
    const QString pdf = m_dir.filePath(QStringLiteral("custom.pdf"));
    const Run run = brindlework({QStringLiteral("--export-pdf"), QStringLiteral("sessionlist"), pdf, QStringLiteral("--from"),
                                 QStringLiteral("2026-04-29"), m_folder});
    QFile::remove(custom.fileName());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Our own list")));
    QVERIFY(text.contains(QStringLiteral("Take d59PM")));
    QVERIFY(!text.contains(QStringLiteral("Take d57AM")));
}

void ExportJobTest::failuresEndNonZero_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown layout") << QStringList{"--export-pdf", "nosuch", "x.pdf"} << 1 << "nosuch";
    QTest::newRow("bad date") << QStringList{"--export-pdf", "sessionlist", "x.pdf", "--from", "03/01/2026"} << 2
                              << "is not a date of the form YYYY-MM-DD";
    QTest::newRow("no file") << QStringList{"--export-xls"} << 2 << "needs a layout and a file name";
    QTest::newRow("folder not writable") << QStringList{"--export-pdf", "sessionlist", "/proc/x.pdf"} << 1 << "x.pdf";
    QTest::newRow("from after to") << QStringList{"--export-pdf", "sessionlist", "x.pdf", "--from", "2026-05-02", "--to",
                                                  "2026-05-01"}
                                   << 2 << "--from is later than --to.";
}

void ExportJobTest::failuresEndNonZero()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    const Run run = brindlework(arguments + QStringList{m_folder});
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("/x.pdf")));
}

void ExportJobTest::helpListsTheJobs()
{
    const Run run = brindlework({QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.contains(QStringLiteral("--export-pdf LAYOUT FILE [--from DATE] [--to DATE] [folder]")));
    QVERIFY(run.out.contains(QStringLiteral("--export-xls LAYOUT FILE [--from DATE] [--to DATE] [folder]")));
}

QTEST_MAIN(ExportJobTest)
#include "tst_exportjob.moc"
