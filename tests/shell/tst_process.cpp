#include "tempworkdir.h"

#include <QFileInfo>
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
    void withoutFolder_data();
    void withoutFolder();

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

QTEST_GUILESS_MAIN(tst_process)
#include "tst_process.moc"
