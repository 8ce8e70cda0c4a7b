/*
 * Starts the complete shell for each test and works it through its menu, toolbar and window, then
 * looks at the launcher, the desktop area, the recorded messages and the ini file. A fresh work
 * folder, prompter and ShellRun are built before each test and torn down in reverse order after
 * it. Registered screens and command hooks live outside of these objects, so they outlast a single
 * test. The screens are plain widgets made by small factories, which keeps the tests to the
 * shell's own behaviour. Closed screens are deleted later, so several tests send the deferred
 * deletes themselves before they look again.
 */
#include "shell/app/shellrun.h"
#include "shell/mainwindow/desktoparea.h"
#include "shell/mainwindow/frmmain.h"
#include "shell/menu/bwmenu.h"
#include "shell/startup/frmsplash.h"
#include "shell/toolbar/tbrbw.h"

#include "data/core/prompt.h"
#include "data/core/shutdownwork.h"
#include "framework/app/appvalues.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/actionhooks.h"
#include "framework/launcher/launcher.h"
#include "framework/settings/inimgr.h"

#include "tempworkdir.h"

#include <QAction>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace bw;
using bw::test::TempWorkDir;

class tst_mainwindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void mainWindow();
    void toolbarButtons();
    void menuBar();
    void backgroundPicture();
    void oneInstancePerScreen();
    void toolbarWithModalDialog();
    void exitWithScreensOpen_data();
    void exitWithScreensOpen();
    void exitClosesModalScreenFirst();
    void releaseWithNoClear();
    void closeBoxRunsShutdown();
    void windowMenu();
    void commandsNotYetProvided();
    void f3FillsToday();
    void splash();

private:
    QAction *menuEntry(const QString &name) const;
    // Declared in the order they are needed. Members are destroyed in reverse, so the run goes
    // before the prompter and the work folder even without cleanup().
    std::unique_ptr<TempWorkDir> m_dir;
    std::unique_ptr<ScopedScriptedPrompter> m_prompter;
    std::unique_ptr<ShellRun> m_run;
};

// Registers the screens once for all tests. The factory keeps its own copy of the name, because it
// is called long after the loop has ended.
void tst_mainwindow::initTestCase()
{
    for (const char *name : {"frmcalendar", "frmsessions", "frmclients", "frmcontacts"}) {
        const QString screen = QString::fromLatin1(name);
        Launcher::instance().registerScreen(screen, [screen](Failure &) {
            auto *w = new QWidget;
            w->setWindowTitle(screen);
            w->resize(200, 150);
            return w;
        });
    }
}

// The order matters: the shell looks for its ini file in the work folder, and messages at startup
// must already reach the scripted prompter. The country reader is replaced so that the value does
// not depend on the machine.
void tst_mainwindow::init()
{
    m_dir = std::make_unique<TempWorkDir>();
    m_prompter = std::make_unique<ScopedScriptedPrompter>();
    app::setCountryReader([] { return QStringLiteral("CA"); });
    m_run = std::make_unique<ShellRun>(ShellOptions{false});
    m_run->start();
    m_run->mainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_run->mainWindow()));
}

void tst_mainwindow::cleanup()
{
    m_run.reset();
    // Objects given to deleteLater() stay until this event is delivered. Sending it here destroys
    // them while the prompter and the work folder still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_prompter.reset();
    m_dir.reset();
}

// Searches all levels below the menu bar by object name and gives null for an unknown name, which
// the callers use without a check.
QAction *tst_mainwindow::menuEntry(const QString &name) const
{
    return m_run->mainWindow()->menuBar()->findChild<QAction *>(name);
}

void tst_mainwindow::mainWindow()
{
    frmmain *main = m_run->mainWindow();
    QCOMPARE(main->windowTitle(), QStringLiteral("Brindlework"));
    QVERIFY(!main->windowIcon().isNull());
    QVERIFY(main->isVisible());
    QVERIFY(main->isMaximized()); // first start: no SCREENPOS
    QCOMPARE(app::gccountry(), QStringLiteral("CA"));
    // Compared as plain text, so the doubled slash belongs to the expected value.
    QCOMPARE(app::autocompstore(), m_dir->path() + "//autocomp.dbf");
    QVERIFY(m_prompter->asked().isEmpty());
    QVERIFY(!QApplication::topLevelWidgets().contains(main->findChild<QWidget *>(QStringLiteral("frmsplash"))));
}

void tst_mainwindow::toolbarButtons()
{
    tbrbw *toolbar = m_run->toolbar();
    QVERIFY(toolbar);
    QVERIFY(app::otoolbar() == toolbar);
    QCOMPARE(m_run->mainWindow()->toolBarArea(toolbar), Qt::LeftToolBarArea);
    QStringList names, captions;
    int separators = 0;
    const QList<QAction *> actions = toolbar->actions();
    for (QAction *a : actions) {
        if (a->isSeparator()) {
            ++separators;
            continue;
        }
        names << a->objectName();
        // The caption is read from the button on the toolbar and not from the action, so it is the
        // text the user sees.
        captions << qobject_cast<QToolButton *>(toolbar->widgetForAction(a))->text();
        QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
        QVERIFY(a->isEnabled());
    }
    QCOMPARE(names, QStringList({"cmdCalendar", "cmdSessions", "cmdClients", "cmdContacts", "cmdInvSummary", "cmdExit"}));
    QCOMPARE(captions, QStringList({"Calendar", "Sessions", "Clients", "Contacts", "Invoices", "E&xit"}));
    // Six buttons and six separators: the last button, Exit, is followed by a separator as well.
    QCOMPARE(separators, 6);
    QVERIFY(actions.at(1)->isSeparator()); // each button followed by one
}

void tst_mainwindow::menuBar()
{
    QStringList titles;
    const QList<QAction *> menus = m_run->mainWindow()->menuBar()->actions();
    for (QAction *a : menus)
        titles << a->text();
    QCOMPARE(titles, QStringList({"&File", "&Tools", "&Window", "&Help"}));
    // Writes separators as "-", so that their places are compared along with the entries. The &
    // that marks the access key is part of each text.
    auto texts = [](QMenu *menu) {
        QStringList list;
        const QList<QAction *> actions = menu->actions();
        for (QAction *a : actions)
            list << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return list;
    };
    QCOMPARE(texts(menus.at(0)->menu()), QStringList({"&Backup Database", "&Restore Database", "&Database File Maintenance", "Export &Calendar...", "-", "E&xit"}));
    QCOMPARE(texts(menus.at(1)->menu()), QStringList({"Studio Info", "Configure E-mail Settings", "Report Designer", "-",
                                                       "Unpaid Invoices by Age", "Revenue by Month"}));
    QCOMPARE(texts(menus.at(2)->menu()), QStringList({"Ca&scade", "&Arrange All", "-", "-", "C&ycle"}));
    QCOMPARE(texts(menus.at(3)->menu()), QStringList({"&Contents", "-", "Release &Notes", "&About"}));
    QCOMPARE(menuEntry(QStringLiteral("mnuContents"))->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(menus.at(2)->statusTip(), QStringLiteral("Manipulates windows, displays Command and Data Session windows"));
}

// The picture takes its size from the desktop area once and keeps it; later changes of the window
// only move it back to the middle.
void tst_mainwindow::backgroundPicture()
{
    frmmain *main = m_run->mainWindow();
    DesktopArea *desktop = main->desktop();
    QVERIFY(desktop->hasImage());
    const QRect first = desktop->imageRect();
    const QSize inner = desktop->viewport()->size();
    // Nine tenths of the inner height: an area 800 pixels high gives a picture of 720 by 720.
    QCOMPARE(first.height(), qRound(inner.height() * 0.9));
    QCOMPARE(first.width(), first.height()); // the picture is square
    QCOMPARE(first.center(), QRect(QPoint(0, 0), inner).center());
    // A second add changes nothing.
    QVERIFY(main->addimagetodesktop(QStringLiteral(":/images/form_background_square.jpg")));
    QCOMPARE(desktop->imageRect(), first);
    // The window starts maximized, so it is made normal before it gets a size of its own.
    main->showNormal();
    main->resize(500, 700);
    QCoreApplication::processEvents();
    const QSize resized = desktop->viewport()->size();
    // Makes sure that the area really changed; otherwise the two checks below would compare the
    // picture with its old state.
    QVERIFY(resized != inner);
    QCOMPARE(desktop->imageRect().size(), first.size());
    QCOMPARE(desktop->imageRect().center(), QRect(QPoint(0, 0), resized).center());
}

// Opens sessions, calendar and sessions again. The third click must bring the first window to the
// front and not create another, so two windows remain and the pointer is the same as before.
void tst_mainwindow::oneInstancePerScreen()
{
    tbrbw *toolbar = m_run->toolbar();
    toolbar->button(QStringLiteral("cmdSessions"))->trigger();
    QWidget *first = Launcher::instance().screen(QStringLiteral("frmsessions"));
    QVERIFY(first);
    toolbar->button(QStringLiteral("cmdCalendar"))->trigger();
    // The factory sets only a title, so the object name checked here was given to the widget when
    // it was opened.
    QCOMPARE(m_run->mainWindow()->desktop()->currentSubWindow()->widget()->objectName(), QStringLiteral("frmcalendar"));
    toolbar->button(QStringLiteral("cmdSessions"))->trigger();
    QCOMPARE(Launcher::instance().screen(QStringLiteral("frmsessions")), first);
    QCOMPARE(m_run->mainWindow()->desktop()->subWindowList().size(), 2);
    QCOMPARE(m_run->mainWindow()->desktop()->currentSubWindow()->widget(), first);
}

void tst_mainwindow::toolbarWithModalDialog()
{
    tbrbw *toolbar = m_run->toolbar();
    QDialog dialog(m_run->mainWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    // Lets the dialog become the active modal window before the toolbar is asked to look at the
    // state again.
    QCoreApplication::processEvents();
    toolbar->refreshtoolbar();
    for (const QString &name : tbrbw::launchButtons())
        QVERIFY2(!toolbar->button(name)->isEnabled(), qPrintable(name));
    // Exit is not one of launchButtons() and has to work even while a dialog is open;
    // exitClosesModalScreenFirst() depends on that.
    QVERIFY(toolbar->button(QStringLiteral("cmdExit"))->isEnabled());
    // A launch while the dialog is active does nothing.
    toolbar->doform(QStringLiteral("frmclients"));
    QVERIFY(!Launcher::instance().screen(QStringLiteral("frmclients")));
    dialog.close();
    QCoreApplication::processEvents();
    // The buttons follow the state at the moment of the refresh, so this call is needed after the
    // dialog has closed.
    toolbar->refreshtoolbar();
    for (const QString &name : tbrbw::launchButtons())
        QVERIFY(toolbar->button(name)->isEnabled());
    // Around report output every button but Exit is switched off.
    toolbar->disablebuttons();
    QVERIFY(!toolbar->button(QStringLiteral("cmdInvSummary"))->isEnabled());
    QVERIFY(toolbar->button(QStringLiteral("cmdExit"))->isEnabled());
    toolbar->enablebuttons();
    QVERIFY(toolbar->button(QStringLiteral("cmdInvSummary"))->isEnabled());
}

void tst_mainwindow::exitWithScreensOpen_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("toolbar Exit") << false;
    QTest::newRow("File > Exit") << true;
}

// Both ways out must do the same: close the screens, signal the end of the event loop once and
// release the toolbar.
void tst_mainwindow::exitWithScreensOpen()
{
    QFETCH(bool, fromMenu);
    tbrbw *toolbar = m_run->toolbar();
    for (const char *name : {"frmcalendar", "frmsessions", "frmclients"})
        doform(QString::fromLatin1(name));
    QCOMPARE(m_run->mainWindow()->desktop()->subWindowList().size(), 3);
    QSignalSpy ending(toolbar, &xtbr::endingEventLoop);
    if (fromMenu)
        menuEntry(QStringLiteral("mnuExit"))->trigger();
    else
        toolbar->button(QStringLiteral("cmdExit"))->trigger();
    QCOMPARE(ending.size(), 1);
    // The launcher forgets the screens at once, but their windows leave the desktop only after the
    // deferred deletes are sent.
    QCOMPARE(Launcher::instance().openScreens(), QStringList());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_run->mainWindow()->desktop()->subWindowList().isEmpty());
    QVERIFY(!app::otoolbar());
    // Called directly, because this test never enters exec(). It runs the steps that save the
    // window position and take the picture and the icon away.
    m_run->closingSteps();
    QCOMPARE(app::pcinifile(), m_dir->filePath(QStringLiteral("BRINDLE.INI")));
    // The window is still maximized from the first start, so zeros are stored instead of a
    // position. closeBoxRunsShutdown() covers a window of normal size.
    QCOMPARE(app::oini()->GetValue(QStringLiteral("BRINDLE"), QStringLiteral("SCREENPOS")), QStringLiteral("0,0,0,0"));
    QVERIFY(!m_run->mainWindow()->desktop()->hasImage());
    QVERIFY(m_run->mainWindow()->windowIcon().isNull());
}

void tst_mainwindow::exitClosesModalScreenFirst()
{
    // Becomes null by itself when the screen is deleted, which the check after the deferred
    // deletes relies on.
    QPointer<QWidget> modal;
    Launcher::instance().registerScreen(QStringLiteral("frmmodal"), [&modal](Failure &) {
        modal = new QWidget;
        return modal.data();
    });
    tbrbw *toolbar = m_run->toolbar();
    QSignalSpy ending(toolbar, &xtbr::endingEventLoop);
    // Set up before doform(), which does not return while the modal screen is open. The step runs
    // in the screen's event loop, and Exit is what closes the screen and lets doform() return.
    QTimer::singleShot(0, this, [&] {
        QVERIFY(QApplication::activeModalWidget() == modal);
        toolbar->refreshtoolbar();
        QVERIFY(!toolbar->button(QStringLiteral("cmdClients"))->isEnabled());
        toolbar->button(QStringLiteral("cmdExit"))->trigger();
    });
    {
        ContextScope scope;
        // doform() finds plModal in the surrounding context, so the call has to stay inside this
        // scope.
        scope.declare(QStringLiteral("plModal"), true);
        doform(QStringLiteral("frmmodal")); // returns once the screen has closed
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!modal);
    // Exactly one signal, although the exit was started from inside a modal screen.
    QCOMPARE(ending.size(), 1);
    QVERIFY(!Launcher::instance().screen(QStringLiteral("frmmodal")));
}

void tst_mainwindow::releaseWithNoClear()
{
    doform(QStringLiteral("frmcontacts"));
    QSignalSpy ending(m_run->toolbar(), &xtbr::endingEventLoop);
    {
        ContextScope scope;
        // With plNoClear set, closing everything releases the screens and the toolbar but does not
        // end the event loop, so the program can go on.
        scope.declare(QStringLiteral("plNoClear"), true);
        closeallforms();
    }
    QCOMPARE(ending.size(), 0);
    QVERIFY(Launcher::instance().openScreens().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!app::otoolbar());
    // A new toolbar can be made after the release. It takes the place of the old one in
    // otoolbar(), is docked on the left again and is visible.
    xtbr *again = app::maketoolbar();
    QVERIFY(qobject_cast<tbrbw *>(again));
    QVERIFY(app::otoolbar() == again);
    QCOMPARE(m_run->mainWindow()->toolBarArea(again), Qt::LeftToolBarArea);
    QVERIFY(again->isVisible());
}

void tst_mainwindow::closeBoxRunsShutdown()
{
    frmmain *main = m_run->mainWindow();
    main->showNormal();
    main->setGeometry(30, 40, 500, 400);
    QCoreApplication::processEvents();
    // Read before closing. The saved position is that of the outer frame, which can be larger than
    // the geometry set above.
    const QRect frame = main->frameGeometry();
    doform(QStringLiteral("frmsessions"));
    int discarded = 0;
    // Registers work for the shutdown to carry out; the counter shows that it ran exactly once. It
    // is removed again below because it refers to a local variable.
    const int id = shutdownwork::add([&] { ++discarded; });
    main->close();
    shutdownwork::remove(id);
    QVERIFY(m_run->shutdownRan());
    QCOMPARE(discarded, 1);
    QVERIFY(Launcher::instance().openScreens().isEmpty());
    // The order is height, width, left, top. With no border around the window, the geometry set
    // above gives "400,500,30,40".
    QCOMPARE(app::oini()->GetValue(QStringLiteral("BRINDLE"), QStringLiteral("SCREENPOS")),
             QStringLiteral("%1,%2,%3,%4").arg(frame.height()).arg(frame.width()).arg(frame.left()).arg(frame.top()));
    QVERIFY(m_prompter->asked().isEmpty());
    QCOMPARE(m_run->exec(), 0); // no event loop after the shutdown procedure
}

// Three screens are opened so that each command has something to move. The entries are triggered
// one after the other on the same windows.
void tst_mainwindow::windowMenu()
{
    for (const char *name : {"frmcalendar", "frmsessions", "frmclients"})
        doform(QString::fromLatin1(name));
    DesktopArea *desktop = m_run->mainWindow()->desktop();
    QAction *cycle = menuEntry(QStringLiteral("mnuCycle"));
    QCOMPARE(cycle->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F1));
    QCOMPARE(cycle->statusTip(), QStringLiteral("Cycles through all open windows"));
    QMdiSubWindow *before = desktop->currentSubWindow();
    cycle->trigger();
    QVERIFY(desktop->currentSubWindow() != before);
    menuEntry(QStringLiteral("mnuArrangeAll"))->trigger();
    const QList<QMdiSubWindow *> subs = desktop->subWindowList();
    // Arranged windows lie side by side, so the first two may not overlap; after Cascade it is
    // enough that their corners differ.
    QVERIFY(!subs.at(0)->geometry().intersects(subs.at(1)->geometry()));
    menuEntry(QStringLiteral("mnuCascade"))->trigger();
    QVERIFY(subs.at(0)->geometry().topLeft() != subs.at(1)->geometry().topLeft());
    QCOMPARE(menuEntry(QStringLiteral("mnuCascade"))->statusTip(), QStringLiteral("Arranges windows as cascading tiles"));
}

void tst_mainwindow::commandsNotYetProvided()
{
    // Maintenance provides the backup: taken away here, the menu answers as
    // for any command nobody provides.
    actionhooks::remove(QStringLiteral("MakeDBBackup"));
    menuEntry(QStringLiteral("mnuBackup"))->trigger();
    // A different case from the backup: this entry opens a screen, and no screen of that name is
    // registered. Both end as a message and not as silence.
    menuEntry(QStringLiteral("mnuStudioInfo"))->trigger();
    QCOMPARE(m_prompter->asked().size(), 2);
    const Message backup = m_prompter->asked().at(0);
    QCOMPARE(backup.title, QStringLiteral("Error"));
    QCOMPARE(backup.icon, Icon::Stop);
    // Only the beginning is compared; the text after "Program: " is left open.
    QVERIFY(backup.text.startsWith(QStringLiteral("Error: 1 - Procedure 'MakeDBBackup' is not found.\r\nProgram: ")));
    QVERIFY(m_prompter->asked().at(1).text.startsWith(QStringLiteral("Error: 1 - File 'frmstudioinfo' does not exist.\r\nProgram: doform - Line: ")));
    // Once provided, the command runs.
    int backups = 0;
    actionhooks::add(QStringLiteral("MakeDBBackup"), [&] { ++backups; });
    menuEntry(QStringLiteral("mnuBackup"))->trigger();
    // The hook refers to a local counter and the list of hooks outlives the test, so it is taken
    // out before the function ends.
    actionhooks::remove(QStringLiteral("MakeDBBackup"));
    QCOMPARE(backups, 1);
    // Still the two messages from before, so the command that now has a handler ran without an
    // error.
    QCOMPARE(m_prompter->asked().size(), 2);
}

void tst_mainwindow::f3FillsToday()
{
    // Starts at a date in the past, so that finding today's date afterwards can only come from the
    // key.
    auto *screen = new QDateEdit(QDate(2001, 2, 3));
    Launcher::instance().registerScreen(QStringLiteral("frmdates"), [screen](Failure &) { return screen; });
    doform(QStringLiteral("frmdates"));
    screen->setFocus();
    // Focus may arrive later than the call, and a key sent too early would miss the field; this
    // waits for it.
    QTRY_VERIFY(screen->hasFocus());
    QTest::keyClick(screen, Qt::Key_F3);
    QCOMPARE(screen->date(), QDate::currentDate());
}

void tst_mainwindow::splash()
{
    frmsplash splash;
    QCOMPARE(frmsplash::versionText(), QStringLiteral("Version 1.0.0"));
    QCOMPARE(splash.findChild<QLabel *>(QStringLiteral("lblversion"))->text(), QStringLiteral("Version 1.0.0"));
    QCOMPARE(splash.findChild<QLabel *>(QStringLiteral("lblappname"))->text(), QStringLiteral("Brindlework"));
    splash.open();
    QVERIFY(splash.isVisible());
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    // One pixel of difference is allowed because the centre of a rectangle with an even width is
    // rounded. Only the horizontal position is checked.
    QVERIFY(qAbs(splash.frameGeometry().center().x() - desktop.center().x()) <= 1);
}

QTEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"
