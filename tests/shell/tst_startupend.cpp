#include "tempworkdir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using bw::test::TempWorkDir;

// The built program on a display of its own (Xvfb), its message boxes
// answered with real key presses (xdotool).
class tst_startupend : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void programErrorAnsweredNoEndsTheProgram();
    void abortInTheErrorBoxEndsTheProgram();

private:
    // The window id of the first window titled `title`, waiting for it.
    QString waitForWindow(const QString &title, int timeoutMs);
    // The visible windows titled `title`, or of the process `pid`.
    QStringList windows(const QString &title, qint64 pid = 0);
    bool pressKey(const QString &window, const QString &key);
    QProcessEnvironment environment() const;

    QString m_program;
    QProcess m_xserver;
    QString m_display;
};

void tst_startupend::initTestCase()
{
    m_program = qEnvironmentVariable("BW_BINARY_DIR") + QStringLiteral("/src/shell/brindlework");
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("Xvfb and xdotool are needed (scripts/install-deps.sh --tests)");
    // Xvfb picks a free display and writes its number.
    m_xserver.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                             QStringLiteral("-screen"), QStringLiteral("0"),
                                             QStringLiteral("1280x1024x24")});
    QVERIFY(m_xserver.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!m_xserver.canReadLine() && waited.elapsed() < 20000)
        m_xserver.waitForReadyRead(500);
    const QByteArray number = m_xserver.readLine().trimmed();
    QVERIFY2(!number.isEmpty(), "Xvfb did not start");
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
}

void tst_startupend::cleanupTestCase()
{
    if (m_xserver.state() != QProcess::NotRunning) {
        m_xserver.terminate();
        m_xserver.waitForFinished(5000);
    }
}

QProcessEnvironment tst_startupend::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("BW_NO_SPLASH_WAIT"), QStringLiteral("1"));
    env.remove(QStringLiteral("XAUTHORITY"));
    return env;
}

QStringList tst_startupend::windows(const QString &title, qint64 pid)
{
    QProcess search;
    search.setProcessEnvironment(environment());
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  pid ? QStringLiteral("--pid") : QStringLiteral("--name"), pid ? QString::number(pid) : title});
    search.waitForFinished(5000);
    QStringList ids;
    for (const QByteArray &id : search.readAllStandardOutput().split('\n'))
        if (!id.trimmed().isEmpty())
            ids << QString::fromLatin1(id.trimmed());
    return ids;
}

QString tst_startupend::waitForWindow(const QString &title, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        const QStringList ids = windows(QStringLiteral("^%1").arg(title));
        if (!ids.isEmpty())
            return ids.first();
        QTest::qWait(200);
    }
    return QString();
}

bool tst_startupend::pressKey(const QString &window, const QString &key)
{
    // No window manager: the box is given the focus, then the key is typed.
    QProcess focus;
    focus.setProcessEnvironment(environment());
    focus.start(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    if (!focus.waitForFinished(5000) || focus.exitCode() != 0)
        return false;
    QTest::qWait(200);
    QProcess press;
    press.setProcessEnvironment(environment());
    press.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
    return press.waitForFinished(5000) && press.exitCode() == 0;
}

void tst_startupend::programErrorAnsweredNoEndsTheProgram()
{
    TempWorkDir dir;
    const QString work = dir.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/data")));
    dir.write(QStringLiteral("work/blocker"), "a file where a folder should be");
    dir.write(QStringLiteral("work/brindle.ini"),
              "[BRINDLE]\r\n[FILE PATHS]\r\nPDFSPATH=" + (work + QStringLiteral("/blocker/pdfs")).toUtf8() + "\r\n");
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_program, {work});
    QVERIFY(p.waitForStarted());
    // The PDF folder cannot be created: the error handler asks twice.
    const QString printBox = waitForWindow(QStringLiteral("Program Error"), 30000);
    QVERIFY2(!printBox.isEmpty(), p.readAllStandardError().constData());
    QVERIFY(pressKey(printBox, QStringLiteral("Escape")));
    const QString mailBox = waitForWindow(QStringLiteral("E-mail Error Message"), 20000);
    QVERIFY(!mailBox.isEmpty());
    QVERIFY(pressKey(mailBox, QStringLiteral("Escape")));
    // The program ends instead of going on to its main window.
    QVERIFY2(p.waitForFinished(30000), "the program went on after the end of the application was chosen");
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QByteArray log = dir.read(QStringLiteral("work/errorlog.log"));
    QVERIFY2(log.contains("Error #: 202"), log.constData());
    QVERIFY(log.contains("blocker/pdfs"));
    // Start-up stopped where it was: no config.fpw, no position written.
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("/config.fpw")));
    QVERIFY(!dir.read(QStringLiteral("work/brindle.ini")).contains("SCREENPOS"));
}

void tst_startupend::abortInTheErrorBoxEndsTheProgram()
{
    TempWorkDir dir;
    const QString work = dir.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work));
    // The install steps meet a data folder that is not there: the database
    // cannot be opened, and the error box offers Abort, Retry and Ignore.
    dir.write(QStringLiteral("work/INSTALL.TXT"), "install\r\n");
    dir.write(QStringLiteral("work/brindle.ini"),
              "[BRINDLE]\r\n[FILE PATHS]\r\nDATAPATH=" + (work + QStringLiteral("/missing/data")).toUtf8() + "\r\n");
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_program, {work});
    QVERIFY(p.waitForStarted());
    // The box has no title of its own, and the splash screen gives way to it:
    // Escape goes to whatever window the program shows (Abort in the box,
    // nothing on the splash) until it ends.
    QElapsedTimer waited;
    waited.start();
    while (p.state() != QProcess::NotRunning && waited.elapsed() < 30000) {
        for (const QString &id : windows(QString(), p.processId()))
            pressKey(id, QStringLiteral("Escape"));
        p.waitForFinished(500);
    }
    QVERIFY2(p.state() == QProcess::NotRunning, "the program went on after Abort");
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    // Start-up stopped in the install steps: the marker stays for the next start.
    QVERIFY(QFileInfo::exists(work + QStringLiteral("/INSTALL.TXT")));
    QVERIFY(QFileInfo::exists(work + QStringLiteral("/errorlog.dbf")));
    // The text log may hold the entry once, kept whole because the table had
    // to cut the path out of its message; the "Program Error" path would
    // have added it a second time.
    const QByteArray log = dir.read(QStringLiteral("work/errorlog.log"));
    QVERIFY2(log.count("******** Error occurred on ") <= 1, log.constData());
}

QTEST_GUILESS_MAIN(tst_startupend)
#include "tst_startupend.moc"
