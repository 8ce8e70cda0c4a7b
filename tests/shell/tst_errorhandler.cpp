/*
 * Reports failures to the error handler in a temporary working folder and checks what it decides,
 * asks, logs, mails and ends. The tests set up the folder, the fixture's hooks and a scripted
 * prompter whose queued answers stand in for the user, then switch the handler on with on_error()
 * and pass a Failure through failIn. Results are read back from errorlog.dbf, the text logs, and
 * the links and exit codes the fixture collects. Going through the technical support questions
 * switches the handler off, so a test that fails twice that way calls on_error() again.
 */
#include "tst_errorsupport.h"

#include "shell/error/errorcase.h"
#include "shell/error/errorhandler.h"
#include "shell/error/errorlogtext.h"
#include "shell/error/logtime.h"

#include "data/core/callstack.h"
#include "framework/app/appvalues.h"
#include "framework/settings/inimgr.h"
#include "data/core/prompt.h"
#include "data/dbf/dbftable.h"

#include "support/tempworkdir.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>

using namespace bw;

namespace {
// Keeps the order of asking, and keeps a box without a title as an empty string, so comparing the
// list also checks how many boxes appeared.
QStringList titles(const ScriptedPrompter &p)
{
    QStringList list;
    for (const Message &m : p.asked())
        list << m.title;
    return list;
}

// A missing table counts as zero rows, which is what a failure that is not logged leaves behind.
// The name is relative, so the current directory must be the test's folder.
int errorLogRows()
{
    if (!QFile::exists("errorlog.dbf"))
        return 0;
    return DbfTable::open("errorlog.dbf").recordCount();
}

Resolution failIn(const Failure &f)
{
    BW_SCOPE_NAMED("frmsessions.dosave");
    return handleerror(f);
}
} // namespace

class TestErrorHandler : public QObject {
    Q_OBJECT
private slots:
    void decisionsByNumber_data();
    void decisionsByNumber();
    void contactAnsweredNoTwiceWritesBothLogs();
    void errorLogReadByPythonDbf();
    void contactAnsweredYesPrintsAndMails();
    void subjectNamesTheStudio_data();
    void subjectNamesTheStudio();
    void mailLinkCannotGainHeaders();
    void supportAddressIsASetting();
    void unreadableErrorLogIsSetAside();
    void failureInsideHandlerIsNotHandledAgain();
    void wholeMessageKeptBesideTheTable_data();
    void wholeMessageKeptBesideTheTable();
};

// Each row pairs a failure and the user's queued answers with the expected outcome: the
// resolution, the titles asked in order, whether the program is ended, the rows added to
// errorlog.dbf and the text logs that must exist.
void TestErrorHandler::decisionsByNumber_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<Resolution>("resolution");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("logs");

    using L = QList<Answer>;
    // The two questions of the technical support path. Answering No to both still writes
    // errorlog.log and ends the program.
    const QStringList contact{"Program Error", "E-mail Error Message"};
    QTest::newRow("1 missing file") << 1 << "File 'x.dbf' does not exist." << L{Answer::No, Answer::No}
                                    << Resolution::Abort << contact << true << 1 << QStringList{"errorlog.log"};
    // The first box only takes Ok; the second has no title, and its answer becomes the resolution.
    // Of Ignore, Retry and Abort only Abort ends the program, as this row and the next two show.
    QTest::newRow("19 ignore") << 19 << "Index does not match the table." << L{Answer::Ok, Answer::Ignore}
                               << Resolution::Ignore << QStringList{"Optimize Data Files", ""} << false << 1 << QStringList{};
    QTest::newRow("19 abort") << 19 << "Index does not match the table." << L{Answer::Ok, Answer::Abort}
                              << Resolution::Abort << QStringList{"Optimize Data Files", ""} << true << 1 << QStringList{};
    QTest::newRow("20 retry") << 20 << "Record is not in index." << L{Answer::Ok, Answer::Retry}
                              << Resolution::Retry << QStringList{"Optimize Data Files", ""} << false << 1 << QStringList{};
    // Goes straight to the untitled choice, without the Optimize Data Files box.
    QTest::newRow("1152 retry") << 1152 << "Cannot access the selected table." << L{Answer::Retry}
                                << Resolution::Retry << QStringList{""} << false << 1 << QStringList{};
    QTest::newRow("1001 continues") << 1001 << "Feature is not available." << L{} << Resolution::Ignore
                                    << QStringList{} << false << 1 << QStringList{};
    QTest::newRow("1707 continues") << 1707 << "Index file missing." << L{} << Resolution::Ignore
                                    << QStringList{} << false << 1 << QStringList{};
    // Named for its message: number 7 with this text continues without a question, while a number
    // such as 12345 further down ends in the support questions.
    QTest::newRow("missing index message") << 7 << "Structural .CDX file is not found." << L{}
                                           << Resolution::Ignore << QStringList{} << false << 1 << QStringList{};
    QTest::newRow("114 ends") << 114 << "Index damaged." << L{Answer::Ok} << Resolution::Abort
                              << QStringList{"Damaged Index"} << true << 1 << QStringList{};
    // Takes the support path like other numbers but leaves RIFailures.log as well.
    QTest::newRow("1539 logs integrity failure") << 1539 << "Trigger failed." << L{Answer::No, Answer::No}
                                                 << Resolution::Abort << contact << true << 1 << QStringList{"RIFailures.log", "errorlog.log"};
    // Writes validatedb.log and continues without asking anything.
    QTest::newRow("1561 checks the database") << 1561 << "Invalid database." << L{} << Resolution::Ignore
                                              << QStringList{} << false << 1 << QStringList{"validatedb.log"};
    // No to the first question leads on to the two support questions, so three answers are queued.
    QTest::newRow("2091 answered no") << 2091 << "File 'gone.dbf' is corrupted." << L{Answer::No, Answer::No, Answer::No}
                                      << Resolution::Abort
                                      << QStringList{"Corrupt Table Detected", "Program Error", "E-mail Error Message"}
                                      << true << 1 << QStringList{"errorlog.log"};
    QTest::newRow("other number") << 12345 << "Something else." << L{Answer::No, Answer::No}
                                  << Resolution::Abort << contact << true << 1 << QStringList{"errorlog.log"};
    // The one row that expects no entry in errorlog.dbf: a record in use is retried without a
    // question or a log entry.
    QTest::newRow("109 waits and retries") << 109 << "Record is in use by another user." << L{}
                                           << Resolution::Retry << QStringList{} << false << 0 << QStringList{};
}

void TestErrorHandler::decisionsByNumber()
{
    QFETCH(int, number);
    QFETCH(QString, message);
    QFETCH(QList<Answer>, answers);
    QFETCH(Resolution, resolution);
    QFETCH(QStringList, asked);
    QFETCH(bool, ended);
    QFETCH(int, rows);
    QFETCH(QStringList, logs);

    // Declared first so that the folder outlives the hooks and the prompter, which are destroyed
    // before it.
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    ScopedScriptedPrompter prompter;
    for (Answer a : answers)
        prompter.queue(a);
    on_error();

    Failure f{number, message, "dosave()", "frmsessions.dosave", 42};
    // A damaged file comes with the failure, as the store reports it.
    if (number == err::TableCorrupted)
        f.file = dir.filePath("gone.dbf");
    QCOMPARE(failIn(f), resolution);
    QCOMPARE(titles(prompter), asked);
    // The fixture collects the exit code, so the test goes on after the handler has ended the
    // program; the code expected is 1, once.
    QCOMPARE(hooks.endedWith, ended ? QList<int>{1} : QList<int>{});
    QCOMPARE(errorLogRows(), rows);
    // Checks both directions: a listed log must exist and an unlisted one must not.
    for (const QString log : {"errorlog.log", "RIFailures.log", "validatedb.log"})
        QCOMPARE(QFile::exists(dir.filePath(log)), logs.contains(log));
    // Reporting to technical support switches the handler off; nothing else does.
    QCOMPARE(failure::installed(), !asked.contains("Program Error"));
    // No row answers Yes to the e-mail question, so no mail link may have been opened.
    QVERIFY(hooks.links.isEmpty());
}

// Declining both the printed report and the mail must still record the failure in the table and in
// the text log, field by field.
void TestErrorHandler::contactAnsweredNoTwiceWritesBothLogs()
{
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    ScopedScriptedPrompter prompter;
    prompter.queue({Answer::No, Answer::No});
    on_error();
    const Failure f{1, "File 'clients.dbf' does not exist.", "usetable(\"clients\")", "usetable", 77};
    QCOMPARE(failIn(f), Resolution::Abort);
    QCOMPARE(hooks.endedWith, QList<int>{1});
    QVERIFY(!failure::installed());

    DbfTable table = DbfTable::open("errorlog.dbf");
    QCOMPARE(table.recordCount(), 1);
    const QVariantMap row = table.record(0);
    // Whole numbers come back from the table as qlonglong, so the expected values are built with
    // that type.
    QCOMPARE(row.value("NUMBER"), QVariant(qlonglong(1)));
    QCOMPARE(row.value("MESSAGE"), QVariant(f.message));
    QCOMPARE(row.value("LINE"), QVariant(f.source));
    QCOMPARE(row.value("LINE_NO"), QVariant(qlonglong(77)));
    QCOMPARE(row.value("PROGRAM"), QVariant(f.procedure));
    // Nothing fills these two columns here; they must come back as empty strings, not as missing
    // values.
    QCOMPARE(row.value("NAME"), QVariant(QString()));
    QCOMPARE(row.value("RESP_INIT"), QVariant(QString()));
    const QDateTime when = row.value("ERROR_TIME").toDateTime();
    QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTime())) < 600);
    QVERIFY(row.value("CALLSTACK").toString().contains("    Mod/Obj Name: frmsessions.dosave\r\n"));

    // The heading uses the time read from the table, so both logs must carry the same moment.
    // Comparing the whole file also proves that it holds just this one entry.
    const QString expected = "\r\n******** Error occurred on " + logtime::dateTimeText(when) + " ********\r\n"
                             "Error #: 1\r\n"
                             "Message: File 'clients.dbf' does not exist.\r\n"
                             "Program: usetable\r\n"
                             " Line #: 77\r\n"
                             "   Code: usetable(\"clients\")\r\n"
                             "Company: \r\n"
                             "   User: \r\n";
    QCOMPARE(QString::fromUtf8(dir.read("errorlog.log")), expected);
}

// Reads the table with Python's dbf module, so that the file is checked by a reader other than the
// program's own DbfTable.
void TestErrorHandler::errorLogReadByPythonDbf()
{
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    ScopedScriptedPrompter prompter;
    on_error();
    // Five characters more than the C(75) message column holds, so Python must report a length of
    // 75. Number 1707 needs no answers, so none are queued.
    const QString longMessage = QString(80, u'm');
    failIn(Failure{1707, longMessage, "x", "p", 3});
    bool ok = false;
    const QByteArray out = test::runTool(test::systemPython(), {"-c", R"(
import dbf
t = dbf.Table('errorlog.dbf')
t.open()
print(t.structure())
r = t[0]
print(r.number, len(r.message.rstrip()), r.program.rstrip(), r.line_no, r.error_time.year > 2000, 'Level:' in r.callstack)
)"}, &ok);
    QVERIFY(ok);
    // First the structure with its field names, types and widths in order, then the values of the
    // single row: number, cut message length, program, line, and the two checks on the time and
    // the call stack.
    QCOMPARE(QString::fromUtf8(out),
             QStringLiteral("['number N(10,0)', 'name C(60)', 'message C(75)', 'line C(200)', "
                            "'line_no N(10,0)', 'program C(50)', 'error_time T', 'resp_init C(3)', "
                            "'callstack M']\n1707 75 p 3 True True\n"));
}

// Runs the support path twice: first with no report engine, where printing ends in a message that
// the report file is missing, then with a hook that takes the report.
void TestErrorHandler::contactAnsweredYesPrintsAndMails()
{
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    // Stands in for the program file, whose name and date end the mail body. It has just been
    // written, so its date is today.
    dir.write("brindlework.exe", "x");
    ScopedScriptedPrompter prompter;
    // Yes to printing, Ok to the missing report box, Yes to mailing.
    prompter.queue({Answer::Yes, Answer::Ok, Answer::Yes});
    on_error();
    failIn(Failure{3, "Missing.", "a", "b", 1});
    QCOMPARE(titles(prompter), QStringList({"Program Error", "Report File Not Found", "E-mail Error Message"}));
    QCOMPARE(prompter.asked().at(1).text, QStringLiteral("Report file RptErr.frx could not be found."));
    QCOMPARE(prompter.asked().at(1).icon, Icon::Exclamation);
    QCOMPARE(hooks.links.size(), 1);
    QVERIFY(hooks.links.first().startsWith("mailto:support@brindlework.example?Subject=%20Application%20Error%20Attached&Body="));
    const QString date = QString::fromLatin1(QUrl::toPercentEncoding(logtime::dateText(QDate::currentDate())));
    QVERIFY(hooks.links.first().endsWith("%0D%0Abrindlework.exe%20-%20" + date + "%20%0D%0A"));

    // With a report engine the row just written is printed instead.
    QList<int> printed;
    QVariantMap whole;
    // Receives the table's path, the zero-based row and the full values. Returning true means the
    // report was printed, so the missing report box does not appear and two answers are enough
    // below.
    errorHooks().printErrorReport = [&printed, &whole](const QString &table, int row, const QVariantMap &values) {
        printed << row;
        whole = values;
        return QFileInfo(table).fileName() == "errorlog.dbf";
    };
    errorHooks().supportAddress = [] { return QStringLiteral("help@studio.example"); };
    // Forgets the boxes of the first failure, so that the titles compared below belong to the
    // second alone.
    prompter.clear();
    prompter.queue({Answer::Yes, Answer::Yes});
    // The first failure went to technical support and switched the handler off.
    on_error();
    failIn(Failure{3, "Again.", "a", "b", 1});
    // The first failure wrote row 0, so the row just added is 1.
    QCOMPARE(printed, QList<int>{1});
    QCOMPARE(whole.value("MESSAGE").toString(), QStringLiteral("Again."));
    QCOMPARE(whole.value("PROGRAM").toString(), QStringLiteral("b"));
    QCOMPARE(titles(prompter), QStringList({"Program Error", "E-mail Error Message"}));
    QVERIFY(hooks.links.last().startsWith("mailto:help@studio.example?"));
}

// A blank name gives the same general subject as a database without the system table. A real name
// is trimmed and then percent-encoded: "  Blue Room  " ends up as from%3A%20Blue%20Room.
void TestErrorHandler::subjectNamesTheStudio_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("table");
    QTest::addColumn<QString>("subject");
    QTest::newRow("no system table") << "" << false << "Application%20Error%20Attached";
    QTest::newRow("empty name") << "   " << true << "Application%20Error%20Attached";
    QTest::newRow("named") << "  Blue Room  " << true << "Application%20Error%20from%3A%20Blue%20Room";
}

void TestErrorHandler::subjectNamesTheStudio()
{
    QFETCH(QString, name);
    QFETCH(bool, table);
    QFETCH(QString, subject);
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    {
        // The block ends the life of the connection and query objects before removeDatabase,
        // because Qt expects no object to use a connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "studio");
        db.setDatabaseName(dir.filePath("brindle.db"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Makes the file a real database with a table in it even in the row that has no system
        // table.
        QVERIFY(q.exec("CREATE TABLE clients (name TEXT)"));
        if (table) {
            QVERIFY(q.exec("CREATE TABLE system (sys_pk INTEGER, name TEXT)"));
            q.prepare("INSERT INTO system VALUES (1, ?)");
            q.addBindValue(name);
            QVERIFY(q.exec());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("studio");
    ScopedScriptedPrompter prompter;
    // No to printing, Yes to mailing, so that a link is produced without a report.
    prompter.queue({Answer::No, Answer::Yes});
    on_error();
    failIn(Failure{5, "x", "", "", 0});
    QCOMPARE(hooks.links.size(), 1);
    QVERIFY2(hooks.links.first().contains("?Subject=%20" + subject + "&Body="), qPrintable(hooks.links.first()));
}

// The message holds characters that have a meaning in a mailto link, as well as a line break
// followed by a header name. All of it must arrive in the body as encoded text and add no parts to
// the link.
void TestErrorHandler::mailLinkCannotGainHeaders()
{
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    ScopedScriptedPrompter prompter;
    prompter.queue({Answer::No, Answer::Yes});
    on_error();
    failIn(Failure{9, "a&cc=evil@x.example?bcc=y#z\r\nTo: z", "if x & y", "p", 1});
    const QString link = hooks.links.value(0);
    // The one & and the one ? are the link's own, before Body and Subject; those in the message
    // and in the code line must be encoded.
    QCOMPARE(link.count(u'&'), 1);
    QCOMPARE(link.count(u'?'), 1);
    QVERIFY(!link.contains(u'#') && !link.contains(u'\r') && !link.contains(u'\n') && !link.contains(u' '));
    // For example, &cc=evil@ in the message becomes %26cc%3Devil%40, and its line break becomes
    // %0D%0A.
    QVERIFY(link.contains("Message%3A%20a%26cc%3Devil%40x.example%3Fbcc%3Dy%23z%0D%0ATo%3A%20z%0D%0AProgram%20%3Ap%0D%0A"));
}

void TestErrorHandler::supportAddressIsASetting()
{
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    dir.write("brindle.ini", "[BRINDLE]\r\nSUPPORTEMAIL=desk@studio.example\r\n");
    IniMgr ini(dir.filePath("brindle.ini"));
    // The application keeps a pointer to this local object, so it is reset to null further down,
    // before ini goes out of scope.
    app::setOini(&ini);
    ScopedScriptedPrompter prompter;
    prompter.queue({Answer::No, Answer::Yes});
    on_error();
    failIn(Failure{5, "x", "", "", 0});
    QVERIFY(hooks.links.value(0).startsWith("mailto:desk@studio.example?"));

    // Without the key the default is used and written back.
    dir.write("brindle.ini", "[BRINDLE]\r\n");
    prompter.queue({Answer::No, Answer::Yes});
    on_error();
    failIn(Failure{5, "x", "", "", 0});
    app::setOini(nullptr);
    QVERIFY(hooks.links.value(1).startsWith("mailto:support@brindlework.example?"));
    // Read from ini directly, since the application no longer points to it.
    QCOMPARE(ini.GetValue("BRINDLE", "SUPPORTEMAIL"), QStringLiteral("support@brindlework.example"));
}

// A file that is not a table must not stop the logging: it is kept byte for byte under a name
// starting with errorlog2, and a new errorlog.dbf takes the row.
void TestErrorHandler::unreadableErrorLogIsSetAside()
{
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    dir.write("errorlog.dbf", "not a table at all");
    ScopedScriptedPrompter prompter;
    on_error();
    QCOMPARE(failIn(Failure{1001, "x", "", "", 0}), Resolution::Ignore);
    QCOMPARE(errorLogRows(), 1);
    const QStringList aside = QDir(dir.path()).entryList({"errorlog2*.dbf"});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(dir.read(aside.first()), QByteArray("not a table at all"));
}

// The print hook runs while the outer failure is being handled. It reports a second failure and
// then throws, and neither may disturb the outer one, which is still logged and still ends the
// program once.
void TestErrorHandler::failureInsideHandlerIsNotHandledAgain()
{
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    // Starts as Abort, so that finding Ignore later proves the nested report was answered.
    Resolution inner = Resolution::Abort;
    errorHooks().printErrorReport = [&inner](const QString &, int, const QVariantMap &) {
        inner = failure::report(Failure{1, "inside", "", "", 0});
        // The return after the throw only gives the lambda a bool result like the other print
        // hooks.
        throw std::runtime_error("report engine failed");
        return true;
    };
    ScopedScriptedPrompter prompter;
    prompter.queue({Answer::Yes});
    on_error();
    QCOMPARE(failIn(Failure{1, "outer", "", "", 0}), Resolution::Abort);
    QCOMPARE(inner, Resolution::Ignore);
    // One row means that the nested failure was not logged.
    QCOMPARE(errorLogRows(), 1);
    QVERIFY(QString::fromUtf8(dir.read("errorlog.log")).contains("Message: outer\r\n"));
    QCOMPARE(hooks.endedWith, QList<int>{1});
}

// textLog says whether errorlog.log must exist. It is expected when the message or code line does
// not fit the table whole, being too long or outside its code page, and whenever the support path
// runs.
void TestErrorHandler::wholeMessageKeptBesideTheTable_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("textLog");
    using L = QList<Answer>;
    const QString plain = QStringLiteral("replace sess_dsc with lcDesc");
    const QString spelled = QStringLiteral("replace sess_dsc with \"Ярослав\"");
    const QString longMessage = QStringLiteral("The connection to the database server was lost while the sessions "
                                               "of the week were saved; the server said: terminating connection "
                                               "due to administrator command");
    const QString cyrillic = QStringLiteral("File 'Ярослав Dvořák.dbf' does not exist.");
    const QString shortMessage = QStringLiteral("Structural index missing.");
    QTest::newRow("short and in the code page") << 1707 << shortMessage << L{} << plain << false;
    // The message fits, but the Cyrillic name in the code line does not, which is enough to call
    // for the text log.
    QTest::newRow("code line outside the code page") << 1707 << shortMessage << L{} << spelled << true;
    QTest::newRow("long, handled without the user") << 1707 << longMessage << L{} << plain << true;
    QTest::newRow("outside the code page, handled without the user") << 1707 << cyrillic << L{} << plain << true;
    QTest::newRow("long, contact") << 1 << longMessage << L{Answer::Yes, Answer::No} << spelled << true;
    QTest::newRow("outside the code page, contact") << 1 << cyrillic << L{Answer::Yes, Answer::No} << plain << true;
    // Everything fits the table here; the log is written because of the support path alone.
    QTest::newRow("short, contact") << 1 << shortMessage << L{Answer::Yes, Answer::No} << plain << true;
}

void TestErrorHandler::wholeMessageKeptBesideTheTable()
{
    QFETCH(int, number);
    QFETCH(QString, message);
    QFETCH(QList<Answer>, answers);
    QFETCH(QString, source);
    QFETCH(bool, textLog);
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    QVariantMap whole;
    // Keeps the values handed to the report, so that they can be compared with the failure's
    // original texts.
    errorHooks().printErrorReport = [&whole](const QString &, int, const QVariantMap &values) {
        whole = values;
        return true;
    };
    ScopedScriptedPrompter prompter;
    for (Answer a : answers)
        prompter.queue(a);
    on_error();
    failIn(Failure{number, message, source, "frmsessions.dosave", 12});

    // The table keeps its widths and its code page.
    const DbfTable log = DbfTable::open("errorlog.dbf");
    QCOMPARE(log.recordCount(), 1);
    const QString stored = log.record(0).value("MESSAGE").toString();
    QVERIFY(stored.size() <= 75);
    // Only the first five characters are compared, because the rest may be cut or lose characters
    // the code page lacks. For the Cyrillic message those five are "File " with its space, before
    // the name begins.
    QVERIFY(message.startsWith(stored.left(5)));

    // The text log has the whole message once, in every script.
    const QString path = dir.filePath("errorlog.log");
    QCOMPARE(QFile::exists(path), textLog);
    if (QFile::exists(path)) {
        const QString text = QString::fromUtf8(dir.read("errorlog.log"));
        // A long message on the support path has two reasons to be written to the log, yet it must
        // appear once, under one heading.
        QCOMPARE(text.count(QStringLiteral("Message: ") + message + QStringLiteral("\r\n")), 1);
        QCOMPARE(text.count(QStringLiteral("******** Error occurred on ")), 1);
        QVERIFY(text.contains(QStringLiteral("   Code: ") + source + QStringLiteral("\r\n")));
    }
    // The error report shows the texts as they were.
    if (!answers.isEmpty()) {
        // Only the rows with answers reach the print question, and they answer it with Yes, so
        // whole is filled for those alone.
        QCOMPARE(whole.value("MESSAGE").toString(), message);
        QCOMPARE(whole.value("LINE").toString(), source);
    }
}

QTEST_MAIN(TestErrorHandler)
#include "tst_errorhandler.moc"
