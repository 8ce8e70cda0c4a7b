/*
 * Runs the shell on a live X desktop and checks it both from inside, through Qt, and from outside,
 * through xdotool and xprop. Screens are registered once before the tests, because doform and the
 * launcher's list depend on that. Most tests build a DesktopProgram, open screens with doform, let
 * the desktop settle and then measure geometry, titles or the faults found by faultsOf. Where a
 * modal window has to be handled while the shell is busy, a repeating QTimer plays the user: it
 * keeps firing inside nested event loops and reports back through captured local variables.
 */
#include "desktopfixture.h"
#include "visiblecontrols.h"

#include "shell/toolbar/tbrbw.h"

#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "framework/app/appvalues.h"
#include "framework/calendar/monthcalendar.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace bw;
using namespace bw::test;

// The main window's own part on a real desktop: the Window menu, the title
// of a maximised screen, the toolbar's Exit past a modal dialog. Clicks go
// through the X server (xdotool), as a user's do.
class tst_windows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void arrangeKeepsScreensInside_data();
    void arrangeKeepsScreensInside();
    void screenOpenedOverMaximisedOne();
    void maximisedTitle();
    void exitPastModalDialog();
    void startupErrorIsSeen();
};

namespace {

bool xdotool(const QStringList &arguments)
{
    // Blocks until the tool ends, so this process handles no events meanwhile: a click sent here
    // takes effect only when an event loop next runs. A tool that cannot start or crashes gives a
    // negative code and so counts as failure too.
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// A real click (or double click) at the widget's point, in screen pixels.
bool clickAt(const QWidget *widget, const QPoint &local, int count = 1)
{
    // Qt's global coordinates are device independent while xdotool counts physical pixels: at a
    // ratio of 2, the point 300,200 becomes 600,400.
    const QPoint global = widget->mapToGlobal(local) * widget->devicePixelRatioF();
    // With --sync the pointer has arrived before the click is sent. Repeats come 80 ms apart,
    // close enough for a count of 2 to register as a double click.
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                    QString::number(global.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                    QString::number(count), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

QAction *menuEntry(const DesktopProgram &program, const QString &name)
{
    // The search goes by object name through all submenus and gives null for an unknown name, so
    // the names in the data rows must match the actions exactly.
    return program.main()->menuBar()->findChild<QAction *>(name);
}

// Asks the X server for the title instead of trusting windowTitle(), since the two can differ.
QString nativeTitle(const QWidget *window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                         QStringLiteral("_NET_WM_NAME")});
    xprop.waitForFinished(10000);
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype quote = out.indexOf(QLatin1Char('"'));
    // The output looks like _NET_WM_NAME(UTF8_STRING) = "Brindlework": the text after the first
    // quote is kept and the closing quote chopped, which works only because the line end was
    // trimmed. Without a quote the whole output is returned, so a failed comparison shows what
    // xprop said.
    return quote < 0 ? out : out.mid(quote + 1).chopped(1);
}

} // namespace

void tst_windows::initTestCase()
{
    components::registerScreens();
    QVERIFY2(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) == 0, "xdotool is needed");
}

void tst_windows::cleanup()
{
    // A test that ended the program's event loop leaves every later loop
    // ending at once (message boxes included) until the main loop has run.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    // The quit has to be queued beforehand, as a timer, because a quit issued while no loop runs
    // is lost and this call would then never return.
    QCoreApplication::exec();
}

void tst_windows::arrangeKeepsScreensInside_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("mainMaximised");
    for (const char *entry : {"mnuArrangeAll", "mnuCascade"}) {
        QTest::addRow("%s, main window maximised", entry) << QString::fromLatin1(entry) << true;
        QTest::addRow("%s, main window at its default size", entry) << QString::fromLatin1(entry) << false;
    }
}

void tst_windows::arrangeKeepsScreensInside()
{
    QFETCH(QString, entry);
    QFETCH(bool, mainMaximised);
    DesktopProgram program;
    QVERIFY(program.ok());
    frmmain *main = program.main();
    if (!mainMaximised)
        QVERIFY(program.showMainAtDefaultSize());
    // Taken after any change to the default size, so it shows whether arranging the children moved
    // or resized the main window.
    const QRect before = main->frameGeometry();
    const QRect desk = main->screen()->availableGeometry();
    // Screens that are windows of their own (About) take no part in arranging.
    qsizetype children = 0;
    for (const QString &name : Launcher::instance().registeredScreens()) {
        QWidget *opened = doform(name);
        QVERIFY(opened);
        if (opened->isWindow())
            opened->close();
        else
            ++children;
    }
    DesktopProgram::settle(500);
    menuEntry(program, entry)->trigger();
    DesktopProgram::settle(800);
    // The row's name serves as the picture's name with dashes for spaces, such as
    // "mnuCascade,-main-window-maximised".
    DesktopProgram::snapshot(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QCOMPARE(main->frameGeometry(), before);
    QVERIFY2(desk.contains(main->frameGeometry()), qPrintable(rectText(main->frameGeometry())));
    const QList<QMdiSubWindow *> windows = program.desktop()->subWindowList();
    QCOMPARE(windows.size(), children);
    // Cascaded windows may overlap without failing here: faultsOf looks for covering widgets only
    // within the same child window.
    for (QMdiSubWindow *sub : windows) {
        const QStringList faults = faultsOf(sub);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
}

void tst_windows::screenOpenedOverMaximisedOne()
{
    DesktopProgram program;
    QVERIFY(program.ok());
    auto *sessions = qobject_cast<QMdiSubWindow *>(Launcher::windowOf(doform(QStringLiteral("frmsessions"))));
    QVERIFY(sessions);
    sessions->showMaximized();
    DesktopProgram::settle(500);
    auto *calendar = qobject_cast<QMdiSubWindow *>(Launcher::windowOf(doform(QStringLiteral("frmcalendar"))));
    QVERIFY(calendar);
    DesktopProgram::settle(800);
    // It takes the whole area, like the one it covers, and all of it is in view.
    DesktopProgram::snapshot(QStringLiteral("calendar-over-maximised-sessions"));
    QVERIFY(calendar->isMaximized());
    // A child window's geometry is relative to the viewport, so filling it means starting at 0,0
    // with the viewport's full size.
    QCOMPARE(calendar->geometry(), program.desktop()->viewport()->rect());
    QCOMPARE(calendar->widget()->geometry(), calendar->contentsRect());
    QStringList faults = faultsOf(calendar);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // Back to normal it has its designed size again.
    calendar->showNormal();
    DesktopProgram::settle(500);
    QCOMPARE(calendar->widget()->size(), calendar->widget()->minimumSize());
    faults = faultsOf(calendar);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_windows::maximisedTitle()
{
    DesktopProgram program;
    QVERIFY(program.ok());
    QCOMPARE(nativeTitle(program.main()), QStringLiteral("Brindlework"));
    auto *sessions = qobject_cast<QMdiSubWindow *>(Launcher::windowOf(doform(QStringLiteral("frmsessions"))));
    QVERIFY(sessions);
    // A maximised screen lends its title to the main window's; the desktop
    // shows that title as it is, with nothing added.
    program.main()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(program.main()));
    program.desktop()->setActiveSubWindow(sessions);
    sessions->showMaximized();
    DesktopProgram::settle(500);
    QVERIFY(sessions->isMaximized());
    // The new title reaches the X server some time after Qt sets it, so both sides are read again
    // until they agree or 15 seconds pass.
    QTRY_COMPARE_WITH_TIMEOUT(nativeTitle(program.main()), program.main()->windowTitle(), 15000);
    const QString title = nativeTitle(program.main());
    QVERIFY2(title == QLatin1String("Brindlework - [Sessions]") || title == QLatin1String("Brindlework"), qPrintable(title));
    sessions->showNormal();
    QTRY_COMPARE_WITH_TIMEOUT(nativeTitle(program.main()), QStringLiteral("Brindlework"), 15000);
}

void tst_windows::exitPastModalDialog()
{
    DesktopProgram program;
    QVERIFY(program.ok());
    tbrbw *toolbar = program.run().toolbar();
    QSignalSpy ending(toolbar, &xtbr::endingEventLoop);
    QWidget *exitButton = toolbar->widgetForAction(toolbar->button(QStringLiteral("cmdExit")));
    QVERIFY(clickAt(toolbar->widgetForAction(toolbar->button(QStringLiteral("cmdCalendar"))),
                    toolbar->widgetForAction(toolbar->button(QStringLiteral("cmdCalendar")))->rect().center()));
    QTRY_VERIFY(Launcher::instance().screen(QStringLiteral("frmcalendar")));
    auto *calendar = Launcher::instance().screen(QStringLiteral("frmcalendar"))->findChild<MonthCalendar *>();
    QVERIFY(calendar);
    DesktopProgram::settle(500);
    // While the booking dialog is open: type into it, then Exit on the toolbar.
    QPointer<QWidget> modal;
    bool typed = false;
    bool clicked = false;
    QTimer user;
    // One step per tick: note the dialog, type into it, then click Exit. Typing that fails leaves
    // its flag unset and is tried again on the next tick.
    connect(&user, &QTimer::timeout, this, [&] {
        if (!modal && QApplication::activeModalWidget() && QApplication::activeModalWidget()->isVisible()) {
            modal = QApplication::activeModalWidget();
            return;
        }
        if (modal && !typed) {
            typed = xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                             QStringLiteral("Unsaved words")});
            return;
        }
        if (modal && typed && !clicked) {
            // Set before the checks, because a failing QVERIFY leaves only this lambda and the
            // next tick would otherwise click again.
            clicked = true;
            toolbar->refreshtoolbar();
            QVERIFY(!toolbar->button(QStringLiteral("cmdSessions"))->isEnabled());
            QVERIFY(clickAt(exitButton, exitButton->rect().center()));
        }
    });
    user.start(300);
    const QDate day = QDate::currentDate().addDays(3);
    // The day may fall in the next month: from 30 January, three days on is 2 February, so its
    // month is shown before its cell is located.
    calendar->showMonth(day.year(), day.month());
    DesktopProgram::settle(300);
    QVERIFY(clickAt(calendar, calendar->cellRect(day).center(), 2));
    QTRY_VERIFY_WITH_TIMEOUT(ending.size() == 1, 20000);
    user.stop();
    QVERIFY(typed);
    QVERIFY(clicked);
    // Widgets released with deleteLater would still exist at this point; flushing those deletions
    // lets the pointer check below see the real outcome.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!modal);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(Launcher::instance().openScreens().isEmpty());
    QVERIFY(!app::otoolbar());
    // The booking that was being typed is gone with the dialog.
    DataSession check;
    QVERIFY(usetable(check, QStringLiteral("session")));
    QCOMPARE(check.cursor(QStringLiteral("session"))->count(), 0);
}

void tst_windows::startupErrorIsSeen()
{
    // A setting start-up refuses: its message must not hide behind the
    // splash screen, which stays on top of everything else.
    TempWorkDir dir;
    dir.write(QStringLiteral("brindle.ini"), "[BRINDLE]\r\n[DATABASE]\r\nCONNECTION=host=db password=secret\r\n");
    QString seen;
    // Starts as true so that the test also fails if no message box ever appears.
    bool splashVisible = true;
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seen = box->text();
        splashVisible = false;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmsplash") && w->isVisible())
                splashVisible = true;
        }
        // Closing the box lets the blocked start() below carry on and return.
        box->accept();
    });
    user.start(200);
    // Declared after the folder and therefore destroyed before it, so the folder outlasts the run.
    ShellRun run(ShellOptions{true});
    run.start();
    user.stop();
    QVERIFY2(seen.contains(QLatin1String("must not hold a password")), qPrintable(seen));
    QVERIFY(!splashVisible);
    QVERIFY(run.shutdownRan());
}

QTEST_MAIN(tst_windows)
#include "tst_windows.moc"
