#include "tempworkdir.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QtTest>

#include <csignal>

using bw::test::TempWorkDir;

// The built program, started as a real process off screen.
class tst_process : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void options_data();
    void options();
    void folderThatIsAFile();
    void signalRunsShutdown_data();
    void signalRunsShutdown();
    void signalWithWindowOpen_data();
    void signalWithWindowOpen();
    void withoutFolder_data();
    void withoutFolder();
    void folderOfTheUser_data();
    void folderOfTheUser();
    void reportDesignerJob();

private:
    QProcessEnvironment environment() const;
    QString m_program;
};

void tst_process::initTestCase()
{
    m_program = qEnvironmentVariable("BW_BINARY_DIR") + QStringLiteral("/src/shell/brindlework");
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
}

QProcessEnvironment tst_process::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("BW_NO_SPLASH_WAIT"), QStringLiteral("1"));
    return env;
}

void tst_process::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: brindlework [options] [folder]";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "Usage: brindlework [options] [folder]";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "Brindlework 1.0.0";
    QTest::newRow("unknown option") << QStringList{"--nope"} << 2 << "Unknown option: --nope";
    QTest::newRow("two folders") << QStringList{"a", "b"} << 2 << "Only one working folder may be given.";
}

void tst_process::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    TempWorkDir dir;
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_program, arguments);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), exitCode);
    const QString all = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    QVERIFY2(all.contains(output), qPrintable(all));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("brindle.ini"))));
}

void tst_process::folderThatIsAFile()
{
    TempWorkDir dir;
    dir.write(QStringLiteral("plain"), "x");
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_program, {dir.filePath(QStringLiteral("plain"))});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("is a file")));
}

void tst_process::signalRunsShutdown_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("firstStart");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    // A working folder made for this run: no settings file yet, and the
    // one-time install steps set up the database.
    QTest::newRow("SIGINT, first start") << int(SIGINT) << true;
}

void tst_process::signalRunsShutdown()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, firstStart);
    TempWorkDir dir;
    // A working folder given on the command line is created and made current.
    const QString work = dir.filePath(QStringLiteral("studio/work"));
    QFile ini(work + QStringLiteral("/brindle.ini"));
    if (!firstStart) {
        QVERIFY(QDir().mkpath(work + QStringLiteral("/data")));
        // Extra parts are dropped when the position is written back: the
        // value read afterwards shows that the shutdown procedure wrote it.
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[BRINDLE]\r\nSCREENPOS=300,400,10,20,99\r\n");
        ini.close();
    }
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_program, {work});
    QVERIFY(p.waitForStarted());
    // Start-up has passed the settings file once config.fpw is there.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(work + QStringLiteral("/config.fpw")), 30000);
    QTest::qWait(500);
    ::kill(static_cast<pid_t>(p.processId()), signalNumber);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray content = ini.readAll();
    const QByteArray position = firstStart ? "0,0,0,0" : "300,400,10,20";
    const QByteArray expected = "[BRINDLE]\r\nSCREENPOS=" + position + "\r\n[FILE PATHS]\r\nPROGPATH=" + work.toUtf8() + "/\r\n";
    QVERIFY2(content.startsWith(expected), content.constData());
}

void tst_process::signalWithWindowOpen_data()
{
    QTest::addColumn<QString>("inner");
    QTest::addColumn<QString>("title");
    QTest::newRow("new e-mail message") << "email" << "New Message";
    QTest::newRow("question") << "question" << "Question";
}

// A termination signal while a window opened from a screen waits for the
// user: the window lives on its opener's stack, so the shutdown must not
// free it with the screen; the run ends as the shutdown procedure ends it.
void tst_process::signalWithWindowOpen()
{
    QFETCH(QString, inner);
    QFETCH(QString, title);
    TempWorkDir dir;
    const QString work = dir.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/data")));
    QFile ini(work + QStringLiteral("/brindle.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[BRINDLE]\r\nSCREENPOS=300,400,10,20,99\r\n");
    ini.close();
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bw_shutdownhelper"),
            {work, QStringLiteral("frmcountries"), inner});
    QVERIFY(p.waitForStarted());
    QByteArray line;
    QElapsedTimer waited;
    waited.start();
    while (!line.startsWith("open ") && waited.elapsed() < 60000 && p.state() == QProcess::Running)
        if (p.canReadLine() || p.waitForReadyRead(500))
            line = p.readLine().trimmed();
    QVERIFY2(line == "open " + title.toUtf8() + " under frmcountries",
             QByteArray(line + ' ' + p.readAllStandardError()).constData());
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit, p.readAllStandardError().constData());
    QCOMPARE(p.exitCode(), 0);
    // The position the shutdown procedure writes is there.
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray content = ini.readAll();
    QVERIFY2(content.startsWith("[BRINDLE]\r\nSCREENPOS=300,400,10,20\r\n"), content.constData());
}

void tst_process::withoutFolder_data()
{
    QTest::addColumn<bool>("inWorkingFolder");
    QTest::newRow("started in a working folder") << true;
    QTest::newRow("started elsewhere") << false;
}

void tst_process::withoutFolder()
{
    QFETCH(bool, inWorkingFolder);
    TempWorkDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString here = dir.filePath(QStringLiteral("here"));
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(here));
    if (inWorkingFolder) {
        QVERIFY(QDir().mkpath(here + QStringLiteral("/data")));
        QFile ini(here + QStringLiteral("/brindle.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[BRINDLE]\r\n");
    }
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(here);
    p.start(m_program, QStringList());
    QVERIFY(p.waitForStarted());
    const QString work = inWorkingFolder ? here : home + QStringLiteral("/Brindlework");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(work + QStringLiteral("/config.fpw")), 30000);
    QTest::qWait(500);
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QString errors = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(!errors.contains(QLatin1String("Error")), qPrintable(errors));
    // The folder the program worked in holds what a working folder holds.
    for (const char *name : {"brindle.ini", "config.fpw", "data", "custom", "pdfs", "temp"})
        QVERIFY2(QFileInfo::exists(work + QLatin1Char('/') + QLatin1String(name)), name);
    if (!inWorkingFolder) {
        // Set up like a new one: the install steps ran and the layouts are there.
        QVERIFY(!QFileInfo::exists(work + QStringLiteral("/INSTALL.TXT")));
        QVERIFY(QFileInfo::exists(work + QStringLiteral("/reports/sessionlist.frx")));
        // Nothing landed in the folder it was started from.
        QCOMPARE(QDir(here).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    } else {
        QVERIFY(!QFileInfo::exists(home + QStringLiteral("/Brindlework")));
    }
}

namespace {

// Starts the program with `arguments` from `here` and ends it once it has
// settled in a working folder (config.fpw is written then); the folder.
QString startAndEnd(const QString &program, const QStringList &arguments, const QString &here,
                    const QProcessEnvironment &env, const QStringList &candidates)
{
    for (const QString &folder : candidates)
        QFile::remove(folder + QStringLiteral("/config.fpw"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(here);
    p.start(program, arguments);
    if (!p.waitForStarted())
        return QStringLiteral("not started");
    QString found;
    QElapsedTimer clock;
    clock.start();
    while (found.isEmpty() && clock.elapsed() < 30000 && p.state() == QProcess::Running) {
        QTest::qWait(100);
        for (const QString &folder : candidates)
            if (QFileInfo::exists(folder + QStringLiteral("/config.fpw")))
                found = folder;
    }
    QTest::qWait(500);
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    p.waitForFinished(30000);
    return found;
}

} // namespace

void tst_process::folderOfTheUser_data()
{
    QTest::addColumn<bool>("documents");      // the user has a documents folder
    QTest::addColumn<bool>("homeFolder");     // ~/Brindlework is a working folder already
    QTest::addColumn<QString>("last");        // the folder of the run before: "", "other", "gone"
    QTest::addColumn<QString>("expected");    // "documents", "home" or "other"
    QTest::newRow("documents folder") << true << false << "" << "documents";
    QTest::newRow("no documents folder") << false << false << "" << "home";
    QTest::newRow("earlier home folder") << true << true << "" << "home";
    QTest::newRow("last used") << true << true << "other" << "other";
    QTest::newRow("last used, since deleted") << true << false << "gone" << "documents";
}

// Without a folder and outside a working folder the program goes to the one
// used last, which it keeps in the user's configuration folder; on a first
// start to Brindlework in the user's documents.
void tst_process::folderOfTheUser()
{
    QFETCH(bool, documents);
    QFETCH(bool, homeFolder);
    QFETCH(QString, last);
    QFETCH(QString, expected);
    TempWorkDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString here = dir.filePath(QStringLiteral("here"));
    const QString other = dir.filePath(QStringLiteral("other/studio"));
    const QHash<QString, QString> folders{{QStringLiteral("documents"), home + QStringLiteral("/Documents/Brindlework")},
                                          {QStringLiteral("home"), home + QStringLiteral("/Brindlework")},
                                          {QStringLiteral("other"), other}};
    QVERIFY(QDir().mkpath(here) && QDir().mkpath(home));
    if (documents)
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Documents")));
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    if (homeFolder) {
        QVERIFY(QDir().mkpath(folders.value(QStringLiteral("home")) + QStringLiteral("/data")));
        QFile ini(folders.value(QStringLiteral("home")) + QStringLiteral("/brindle.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[BRINDLE]\r\n");
    }
    if (!last.isEmpty()) {
        QCOMPARE(startAndEnd(m_program, {other}, here, env, {other}), other);
        QVERIFY(QFileInfo::exists(home + QStringLiteral("/.config/brindlework/brindlework.conf")));
        if (last == QLatin1String("gone"))
            QVERIFY(QDir(dir.filePath(QStringLiteral("other"))).removeRecursively());
    }
    const QString folder = startAndEnd(m_program, {}, here, env, folders.values());
    QCOMPARE(folder, folders.value(expected));
    // Only that one was made; nothing landed where the program started.
    for (const QString &name : folders.keys())
        if (name != expected && !(name == QLatin1String("home") && homeFolder))
            QVERIFY2(!QFileInfo::exists(folders.value(name) + QStringLiteral("/brindle.ini")), qPrintable(name));
    QCOMPARE(QDir(here).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// What the report designer's desktop entry runs: the designer named in
// reports.ini, started on the working folder's custom and reports folders,
// with the shipped layouts in place on a new folder.
void tst_process::reportDesignerJob()
{
    TempWorkDir dir;
    const QString studio = dir.filePath(QStringLiteral("studio"));
    const QString seen = dir.filePath(QStringLiteral("arguments.txt"));
    const QString designer = dir.filePath(QStringLiteral("designer.sh"));
    dir.write(QStringLiteral("designer.sh"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + seen.toUtf8() + "\n");
    QVERIFY(QFile::setPermissions(designer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QDir().mkpath(studio));
    QFile ini(studio + QStringLiteral("/reports.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[designer]\nprogram=" + designer.toUtf8() + "\n");
    ini.close();
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_program, {QStringLiteral("--report-designer"), studio});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QTRY_VERIFY(QFileInfo(seen).size() > 0);
    QFile arguments(seen);
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    const QStringList given = QString::fromUtf8(arguments.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(given, QStringList({studio + QStringLiteral("/custom"), studio + QStringLiteral("/reports")}));
    QVERIFY(QFileInfo::exists(studio + QStringLiteral("/reports/sessionlist.frx")));
}

QTEST_GUILESS_MAIN(tst_process)
#include "tst_process.moc"
