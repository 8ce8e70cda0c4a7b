/*
 * Compares the texts that the error logs produce, character by character, with expected texts
 * spelled out here. The call stack test builds its blocks from marked functions in this source,
 * and the two log tests write into a temporary folder and read the file back. The remaining tests
 * cover the list of program files, the names of backup copies and the 12-hour time format used in
 * the log headings.
 */
#include "tst_errorsupport.h"

#include "shell/error/backupname.h"
#include "shell/error/clipcallstack.h"
#include "shell/error/errorcase.h"
#include "shell/error/errorlogtext.h"
#include "shell/error/logtime.h"
#include "shell/error/programfiles.h"

#include "data/core/callstack.h"
#include "data/procs/procedures.h"

#include "support/tempworkdir.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace bw;

namespace {
// The line number of a BW_SCOPE() marker is part of the printed stack, so each function records
// its own here instead of the test hard-coding it.
int g_outerLine = 0;
int g_innerLine = 0;

QString innerLevel()
{
    // Keep marker and assignment on one line. __LINE__ must equal the marker's line, and the
    // expected "Code" text in callStackBlocks() is this whole source line, so a reformat or a
    // trailing remark makes that test fail.
    BW_SCOPE(); g_innerLine = __LINE__;
    return clipcallstack();
}

QString outerLevel()
{
    BW_SCOPE(); g_outerLine = __LINE__;
    return innerLevel();
}

// Builds one level as clipcallstack() prints it: labels right-aligned, CRLF line ends and an empty
// line to close the block.
QString block(int level, const char *procedure, int line, const QString &code)
{
    return "           Level: " + QString::number(level) + "\r\n"
           "         Program: " + QCoreApplication::applicationFilePath() + "\r\n"
           "    Mod/Obj Name: " + procedure + "\r\n"
           "Mod/Obj Src File: tst_errorlogs.cpp\r\n"
           "         Line No: " + QString::number(line) + "\r\n"
           "            Code: " + code + "\r\n"
           "\r\n";
}
} // namespace

class TestErrorLogs : public QObject {
    Q_OBJECT
private slots:
    void callStackBlocks();
    void errorLogEntry();
    void integrityFailureLog();
    void programFileList();
    void backupNames_data();
    void backupNames();
    void dateTimeText_data();
    void dateTimeText();
};

void TestErrorLogs::callStackBlocks()
{
    const QString text = outerLevel();
    const QString code = QStringLiteral("BW_SCOPE(); g_%1Line = __LINE__;");
    // The innermost level comes first and has the highest number. Once both functions have
    // returned their markers are gone, and the stack is empty again.
    QCOMPARE(text, block(2, "innerLevel", g_innerLine, code.arg("inner"))
                       + block(1, "outerLevel", g_outerLine, code.arg("outer")));
    QCOMPARE(clipcallstack(), QString());
}

void TestErrorLogs::errorLogEntry()
{
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    ErrorCase c;
    // The entry below shows where the values go: number, message, code, program, line. The time
    // 00:05:09 must come out as 12:05:09 AM.
    c.failure = Failure{1539, "Trigger failed for table invoice.", "dalmupdate()", "frminvoice.dosave", 12};
    c.when = QDateTime(QDate(2024, 7, 4), QTime(0, 5, 9));
    const QString entry = "\r\n"
                          "******** Error occurred on 07/04/2024 12:05:09 AM ********\r\n"
                          "Error #: 1539\r\n"
                          "Message: Trigger failed for table invoice.\r\n"
                          "Program: frminvoice.dosave\r\n"
                          " Line #: 12\r\n"
                          "   Code: dalmupdate()\r\n"
                          "Company: \r\n"
                          "   User: \r\n";
    QCOMPARE(errorlogtext::entry(c), entry);
    QVERIFY(addtoerrorslog(c));
    QVERIFY(addtoerrorslog(c));
    // Two calls must give two entries in a row, so the log is appended to and not replaced. The
    // empty line that opens an entry keeps them apart.
    QCOMPARE(QString::fromUtf8(dir.read("errorlog.log")), entry + entry);
}

void TestErrorLogs::integrityFailureLog()
{
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    // The stack is taken under the same marker as the log call, so it is the text the log must
    // contain. Both calls pass through the same marker line, which lets one stack serve for both
    // entries.
    const auto logInside = [] {
        BW_SCOPE_NAMED("frminvoice.dodelete");
        const QString stack = clipcallstack();
        LogRIFailure(true, "invoice");
        return stack;
    };
    const QString stack = logInside();
    logInside();
    const QString text = QString::fromUtf8(dir.read("RIFailures.log"));
    // The log is stamped with the current time, so the times are read out of the file and put back
    // into the expected text.
    const QRegularExpression heading("^\\*{8} Failure occurred on (\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d [AP]M) "
                                     "to Alias: INVOICE \\*{8}\r\n", QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator found = heading.globalMatch(text);
    QStringList times;
    while (found.hasNext())
        times << found.next().captured(1);
    QCOMPARE(times.size(), 2);
    const auto entry = [&stack](const QString &time) -> QString {
        return "******** Failure occurred on " + time + " to Alias: INVOICE ********\r\n"
               "Call Stack: \r\n" + stack + "\r\n";
    };
    // The line with a single space stands between entries only; neither the first nor the last
    // entry has one at its outer end.
    QCOMPARE(text, entry(times[0]) + " \r\n" + entry(times[1]));
    QVERIFY(stack.startsWith("           Level: 1\r\n"));
    QVERIFY(stack.contains("    Mod/Obj Name: frminvoice.dodelete\r\n"));
}

// The extension counts in either case (email.APP is listed), other files are left out and the
// names come sorted, each closed by a space and a carriage return.
void TestErrorLogs::programFileList()
{
    test::TempWorkDir dir;
    for (const char *name : {"tasks.app", "brindlework.exe", "email.APP", "readme.txt", "a&b.exe"})
        dir.write(name, "x");
    // A fixed modification time makes the printed date predictable.
    const QDateTime stamp(QDate(2023, 11, 5), QTime(10, 0));
    for (const char *name : {"tasks.app", "brindlework.exe", "email.APP", "a&b.exe"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    QCOMPARE(bw::programFileList(dir.path()),
             "a&b.exe - 11/05/2023 \rbrindlework.exe - 11/05/2023 \r"
             "email.APP - 11/05/2023 \rtasks.app - 11/05/2023 \r");
}

// The stamp is year to second, 14 digits, set before the extension: 1 March 2024, 13:45:30 becomes
// 20240301134530. Without an extension it goes at the end.
void TestErrorLogs::backupNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("backup");
    QTest::newRow("table") << "/data/Clients.dbf" << "/data/Clients20240301134530.dbf";
    QTest::newRow("database") << "/data/brindle.db" << "/data/brindle20240301134530.db";
    QTest::newRow("no extension") << "/data/notes" << "/data/notes20240301134530";
}

void TestErrorLogs::backupNames()
{
    QFETCH(QString, file);
    QFETCH(QString, backup);
    QCOMPARE(backupname::beside(file, QDateTime(QDate(2024, 3, 1), QTime(13, 45, 30))), backup);
}

void TestErrorLogs::dateTimeText_data()
{
    // The rows cover the turns of the 12-hour clock: hour 0 prints as 12 AM, hour 12 as 12 PM and
    // 21 as 09 PM.
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("text");
    QTest::newRow("midnight") << QDateTime(QDate(2024, 7, 4), QTime(0, 0, 1)) << "07/04/2024 12:00:01 AM";
    QTest::newRow("noon") << QDateTime(QDate(2024, 12, 25), QTime(12, 30, 0)) << "12/25/2024 12:30:00 PM";
    QTest::newRow("evening") << QDateTime(QDate(1999, 1, 9), QTime(21, 7, 3)) << "01/09/1999 09:07:03 PM";
}

void TestErrorLogs::dateTimeText()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, text);
    QCOMPARE(logtime::dateTimeText(when), text);
}

QTEST_GUILESS_MAIN(TestErrorLogs)
#include "tst_errorlogs.moc"
