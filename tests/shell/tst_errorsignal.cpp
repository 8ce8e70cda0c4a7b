/*
 * Covers failures that no code catches: an exception out of an event handler and a fatal signal.
 * The exception test runs under a GuardedApplication and reads back both logs. The signal test
 * cannot crash its own process, so it starts this same program again with --crash-into and
 * inspects the log that the child leaves.
 */
#include "tst_errorsupport.h"

#include "shell/error/errorhandler.h"
#include "shell/error/fatalsignals.h"
#include "shell/error/guardedapplication.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/dbf/dbftable.h"

#include "support/tempworkdir.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <cstring>
#include <stdexcept>

using namespace bw;

namespace {
// Throws on User events only; any other event takes the normal way.
class Throwing : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("calendar redraw failed");
        return QObject::event(e);
    }
};

// Run as a child process: report a fatal signal from inside a marked level.
[[noreturn]] void crashInside(const char *logFile)
{
    // The log file must be known before the signal comes, and the marker is what puts a program
    // name and line into the entry.
    fatalsignals::install(QString::fromLocal8Bit(logFile));
    BW_SCOPE_NAMED("frmcalendar.refresh");
    std::raise(SIGSEGV);
    // Reached only if raise() returns; it keeps the promise of [[noreturn]].
    std::abort();
}
} // namespace

class TestErrorSignal : public QObject {
    Q_OBJECT
private slots:
    void exceptionFromEventHandlerGoesToHandler();
    void fatalSignalLeavesLogEntry();
};

void TestErrorSignal::exceptionFromEventHandlerGoesToHandler()
{
    QVERIFY(dynamic_cast<GuardedApplication *>(QCoreApplication::instance()));
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    ScopedScriptedPrompter prompter;
    prompter.queue({Answer::No, Answer::No});
    on_error();
    Throwing receiver;
    receiver.setObjectName("calendar");
    QEvent event(QEvent::User);
    QVERIFY(!QCoreApplication::sendEvent(&receiver, &event));
    QCOMPARE(hooks.endedWith, QList<int>{1});
    const QVariantMap row = DbfTable::open("errorlog.dbf").record(0);
    QCOMPARE(row.value("NUMBER"), QVariant(qlonglong(errnum::UncaughtException)));
    QCOMPARE(row.value("MESSAGE"), QVariant("calendar redraw failed"));
    // Throwing has no Q_OBJECT, so its meta-object names it QObject. Adding the macro would change
    // this text.
    QCOMPARE(row.value("PROGRAM"), QVariant("QObject::event"));
    QCOMPARE(row.value("LINE"), QVariant("User sent to calendar"));
    QVERIFY(QString::fromUtf8(dir.read("errorlog.log")).contains("Error #: 2000\r\nMessage: calendar redraw failed\r\n"));
}

void TestErrorSignal::fatalSignalLeavesLogEntry()
{
    test::TempWorkDir dir;
    const QString log = dir.filePath("errorlog.log");
    // The earlier line must survive, which proves that the entry is appended.
    dir.write("errorlog.log", "earlier\r\n");
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--crash-into", log});
    QVERIFY(child.waitForFinished(20000));
    // Writing the entry must not swallow the signal: the child still has to end as crashed.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QString text = QString::fromUtf8(dir.read("errorlog.log"));
    const QRegularExpression entry(
        "^earlier\r\n\r\n"
        "\\*{8} Error occurred on \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d [AP]M \\*{8}\r\n"
        "Error #: 2001\r\n"
        "Message: Fatal signal 11 \\(SIGSEGV\\)\r\n"
        "Program: frmcalendar.refresh\r\n"
        " Line #: \\d+\r\n"
        "   Code: \r\n"
        "Company: \r\n"
        "   User: \r\n$");
    QVERIFY2(entry.match(text).hasMatch(), qPrintable(text));
    // The child may have written its entry just before midnight, so yesterday's date is accepted
    // too.
    const QString today = QDate::currentDate().toString("MM/dd/yyyy");
    const QString yesterday = QDate::currentDate().addDays(-1).toString("MM/dd/yyyy");
    QVERIFY(text.contains(today) || text.contains(yesterday));
}

int main(int argc, char **argv)
{
    // This has to come before the application object and QTest, which would reject the option;
    // crashInside() does not return.
    if (argc == 3 && std::strcmp(argv[1], "--crash-into") == 0)
        crashInside(argv[2]);
    GuardedApplication app(argc, argv);
    TestErrorSignal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorsignal.moc"
