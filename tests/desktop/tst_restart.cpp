#include "framework/settings/inimgr.h"

#include "support/tempworkdir.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QtTest>

#include <csignal>

using bw::IniMgr;
using bw::test::TempWorkDir;

// The installed program, started and ended again and again on one working
// folder, as a user does: the main window comes back where it was left.
class tst_restart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void placementSurvivesRestarts_data();
    void placementSurvivesRestarts();
    void installedLayouts();

private:
    // Starts the program on the folder and returns the main window's X id.
    QString start(QProcess &p, const QString &folder) const;
    static void stop(QProcess &p);
    static QString screenpos(const QString &folder);
    QString m_program;
};

namespace {

QString tool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The outer frame of a window as the X server shows it: the client area
// and the window manager's frame extents around it.
QRect outerFrame(const QString &window)
{
    const QString info = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    auto number = [&](const QString &label) {
        const qsizetype at = info.indexOf(label);
        return at < 0 ? 0 : info.mid(at + label.size()).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    };
    const QRect client(number(QStringLiteral("Absolute upper-left X:")), number(QStringLiteral("Absolute upper-left Y:")),
                       number(QStringLiteral("Width:")), number(QStringLiteral("Height:")));
    const QString extents = tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QStringList parts = extents.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (parts.size() != 4)
        return client;
    const int left = parts.at(0).trimmed().toInt(), right = parts.at(1).trimmed().toInt();
    const int top = parts.at(2).trimmed().toInt(), bottom = parts.at(3).trimmed().toInt();
    return client.adjusted(-left, -top, right, bottom);
}

bool maximised(const QString &window)
{
    const QString state = tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
    return state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT"))
        && state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

} // namespace

void tst_restart::initTestCase()
{
    m_program = qEnvironmentVariable("BW_INSTALL_DIR") + QStringLiteral("/bin/brindlework");
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs on the desktop of scripts/desktop-session.sh");
}

QString tst_restart::start(QProcess &p, const QString &folder) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BW_NO_SPLASH_WAIT"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(m_program, {folder});
    if (!p.waitForStarted())
        return {};
    // The main window, not the splash screen that has the same title.
    QString window;
    for (int i = 0; i < 200 && window.isEmpty(); ++i) {
        const QStringList found = tool(QStringLiteral("xdotool"),
                                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                        QString::number(p.processId()), QStringLiteral("--name"), QStringLiteral("^Brindlework$")})
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &candidate : found) {
            const QString type = tool(QStringLiteral("xprop"), {QStringLiteral("-id"), candidate, QStringLiteral("_NET_WM_WINDOW_TYPE")});
            // Not the splash screen, nor a transient notice (a tool tip).
            if (type.contains(QLatin1String("_NET_WM_WINDOW_TYPE_NORMAL")) && !type.contains(QLatin1String("_SPLASH"))
                && !type.contains(QLatin1String("_TOOLTIP")))
                window = candidate;
        }
        if (window.isEmpty())
            QTest::qWait(100);
    }
    // The window manager frames the window; the program then sets its
    // outer size once more.
    QRect last;
    for (int i = 0; i < 40 && !window.isEmpty(); ++i) {
        QTest::qWait(150);
        const QRect now = outerFrame(window);
        if (i > 6 && now == last)
            break;
        last = now;
    }
    return window;
}

void tst_restart::stop(QProcess &p)
{
    // The desktop session's end: the shutdown procedure saves the position.
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

QString tst_restart::screenpos(const QString &folder)
{
    IniMgr ini(QDir(folder).filePath(QStringLiteral("brindle.ini")), true);
    return ini.GetValue(QStringLiteral("BRINDLE"), QStringLiteral("SCREENPOS"));
}

void tst_restart::placementSurvivesRestarts_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("small, near the corner") << "600,900,40,30";
    QTest::newRow("left of the middle") << "800,1100,240,30";
    QTest::newRow("wide and low") << "760,1300,120,90";
    QTest::newRow("maximised") << "0,0,0,0";
}

void tst_restart::placementSurvivesRestarts()
{
    QFETCH(QString, stored);
    TempWorkDir dir;
    const QString folder = dir.filePath(QStringLiteral("studio"));
    {
        // The first start makes the working folder and opens maximised.
        QProcess first;
        const QString window = start(first, folder);
        QVERIFY(!window.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(maximised(window), 30000); // the window manager may be slow under load
        stop(first);
        QCOMPARE(screenpos(folder), QStringLiteral("0,0,0,0"));
    }
    {
        IniMgr ini(QDir(folder).filePath(QStringLiteral("brindle.ini")), true);
        QVERIFY(ini.SetValue(QStringLiteral("BRINDLE"), QStringLiteral("SCREENPOS"), stored) > 0);
    }
    const QStringList parts = stored.split(QLatin1Char(','));
    const QRect expected(parts.at(2).toInt(), parts.at(3).toInt(), parts.at(1).toInt(), parts.at(0).toInt());
    for (int run = 1; run <= 3; ++run) {
        QProcess p;
        const QString window = start(p, folder);
        QVERIFY(!window.isEmpty());
        if (stored == QLatin1String("0,0,0,0"))
            QTRY_VERIFY2(maximised(window), qPrintable(QStringLiteral("run %1").arg(run)));
        else
            QCOMPARE(outerFrame(window), expected);
        stop(p);
        QCOMPARE(screenpos(folder), stored);
    }
}

void tst_restart::installedLayouts()
{
    // Every layout the installation ships is in a new working folder's
    // reports folder after the first start.
    const QDir shipped(qEnvironmentVariable("BW_INSTALL_DIR") + QStringLiteral("/share/brindlework/reports"));
    const QStringList layouts = shipped.entryList({QStringLiteral("*.frx")}, QDir::Files, QDir::Name);
    for (const char *name : {"rpterr.frx", "sessiondetails.frx", "sessionlist.frx"})
        QVERIFY2(layouts.contains(QLatin1String(name)), name);
    TempWorkDir dir;
    const QString folder = dir.filePath(QStringLiteral("studio"));
    QProcess p;
    QVERIFY(!start(p, folder).isEmpty());
    stop(p);
    const QDir reports(QDir(folder).filePath(QStringLiteral("reports")));
    QCOMPARE(reports.entryList({QStringLiteral("*.frx")}, QDir::Files, QDir::Name), layouts);
    for (const QString &name : layouts) {
        QFile installed(shipped.filePath(name));
        QFile copied(reports.filePath(name));
        QVERIFY(installed.open(QIODevice::ReadOnly) && copied.open(QIODevice::ReadOnly));
        QVERIFY2(installed.readAll() == copied.readAll(), qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(tst_restart)
#include "tst_restart.moc"
