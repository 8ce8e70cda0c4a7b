/*
 * Builds the main window's menu bar and carries out File > Exit. Entries work in one of three
 * ways: hook() runs a named command through actionhooks, launch() opens a screen by name with
 * doform(), and the window arrangements connect straight to the desktop area. The commands are
 * looked up by name when an entry is chosen, so the menu does not depend on the code behind them.
 * closeallforms() takes down the screens and then either releases the toolbar or ends the event
 * loop itself.
 */
#include "bwmenu.h"

#include "shell/mainwindow/desktoparea.h"

#include "framework/app/appvalues.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/actionhooks.h"
#include "framework/launcher/launcher.h"
#include "framework/launcher/menucommands.h"
#include "framework/toolbar/xtbr.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace bw {

namespace {

// The menu's captions, for translators.
struct MenuText {
    // Gives the free functions below a tr() whose translation context is bw::bwmenu; changing that
    // name would lose the existing translations.
    Q_DECLARE_TR_FUNCTIONS(bw::bwmenu)
};

// Adds an entry and names it, so that code can find the action by its object name whatever
// language the caption is in.
QAction *entry(QMenu *menu, const QString &text, const QString &objectName)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(objectName);
    return action;
}

// The command is captured by value because the lambda runs long after this call has returned. The
// menu is the receiver, so the connection ends with it.
void hook(QMenu *menu, const QString &text, const QString &objectName, const QString &command)
{
    QObject::connect(entry(menu, text, objectName), &QAction::triggered, menu,
                     [command] { actionhooks::run(command); });
}

// Like hook(), but the text names a screen to open and not a command to run.
void launch(QMenu *menu, const QString &text, const QString &objectName, const QString &screen)
{
    QObject::connect(entry(menu, text, objectName), &QAction::triggered, menu,
                     [screen] { doform(screen); });
}

} // namespace

void bwmenu(QMainWindow *window, DesktopArea *desktop)
{
    QMenuBar *bar = window->menuBar();
    // Starts from an empty bar, so a repeated call does not line up the same menus twice.
    bar->clear();

    QMenu *file = bar->addMenu(MenuText::tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    hook(file, MenuText::tr("&Backup Database"), QStringLiteral("mnuBackup"),
         menucommands::MakeDBBackup);
    hook(file, MenuText::tr("&Restore Database"), QStringLiteral("mnuRestore"), menucommands::RestoreDB);
    hook(file, MenuText::tr("&Database File Maintenance"), QStringLiteral("mnuMaintenance"),
         menucommands::runmaint);
    launch(file, MenuText::tr("Export &Calendar..."), QStringLiteral("mnuExportCalendar"),
           QStringLiteral("frmexportcalendar"));
    file->addSeparator();
    // Exit calls closeallforms() directly and does not pass through actionhooks.
    QObject::connect(entry(file, MenuText::tr("E&xit"), QStringLiteral("mnuExit")),
                     &QAction::triggered, file, [] { closeallforms(); });

    QMenu *tools = bar->addMenu(MenuText::tr("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    launch(tools, MenuText::tr("Studio Info"), QStringLiteral("mnuStudioInfo"),
           QStringLiteral("frmstudioinfo"));
    hook(tools, MenuText::tr("Configure E-mail Settings"), QStringLiteral("mnuEmailSettings"),
         menucommands::emailsettings);
    hook(tools, MenuText::tr("Report Designer"), QStringLiteral("mnuReportDesigner"),
         menucommands::reportdesigner);
    tools->addSeparator();
    hook(tools, QStringLiteral("Unpaid Invoices by Age"), QStringLiteral("mnuAgedUnpaid"), menucommands::agedunpaid);
    launch(tools, QStringLiteral("Revenue by Month"), QStringLiteral("mnuRevenueByMonth"), QStringLiteral("frmrevenue"));

    QMenu *windows = bar->addMenu(MenuText::tr("&Window"));
    windows->setObjectName(QStringLiteral("mnuWindow"));
    windows->menuAction()->setStatusTip(
        MenuText::tr("Manipulates windows, displays Command and Data Session windows"));
    QAction *cascade = entry(windows, MenuText::tr("Ca&scade"), QStringLiteral("mnuCascade"));
    cascade->setStatusTip(MenuText::tr("Arranges windows as cascading tiles"));
    // The desktop's own cascade() is used and not Qt's cascadeSubWindows(), because it also moves
    // screens that stick out back inside the area. Arrange All does the same for tiles.
    QObject::connect(cascade, &QAction::triggered, desktop, &DesktopArea::cascade);
    QAction *arrange = entry(windows, MenuText::tr("&Arrange All"), QStringLiteral("mnuArrangeAll"));
    arrange->setStatusTip(MenuText::tr("Arranges windows as non-overlapping tiles"));
    QObject::connect(arrange, &QAction::triggered, desktop, &DesktopArea::arrangeAll);
    windows->addSeparator();
    windows->addSeparator();
    QAction *cycle = entry(windows, MenuText::tr("C&ycle"), QStringLiteral("mnuCycle"));
    cycle->setStatusTip(MenuText::tr("Cycles through all open windows"));
    cycle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    // The key works in any window of the program, not just while the main window is active.
    cycle->setShortcutContext(Qt::ApplicationShortcut);
    // This is Qt's own slot; moving to another screen changes no geometry, so nothing has to be
    // brought back inside.
    QObject::connect(cycle, &QAction::triggered, desktop, &QMdiArea::activateNextSubWindow);

    QMenu *help = bar->addMenu(MenuText::tr("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction *contents = entry(help, MenuText::tr("&Contents"), QStringLiteral("mnuContents"));
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    contents->setShortcutContext(Qt::ApplicationShortcut);
    // Its key works also while the menu bar has never been opened.
    window->addAction(contents);
    QObject::connect(contents, &QAction::triggered, help,
                     [] { actionhooks::run(menucommands::runthehelp); });
    // Not an entry of the menu: the page of the screen the user works in.
    QAction *screen = new QAction(MenuText::tr("Help on This Screen"), help);
    screen->setObjectName(QStringLiteral("mnuScreenHelp"));
    screen->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    screen->setShortcutContext(Qt::ApplicationShortcut);
    // The action is in no menu, and a shortcut works only for an action that some widget holds.
    // Without this line Shift+F1 would do nothing.
    window->addAction(screen);
    QObject::connect(screen, &QAction::triggered, help,
                     [] { actionhooks::run(menucommands::screenhelp); });
    help->addSeparator();
    hook(help, MenuText::tr("Release &Notes"), QStringLiteral("mnuReleaseNotes"),
         menucommands::releasenotes);
    launch(help, MenuText::tr("&About"), QStringLiteral("mnuAbout"), QStringLiteral("frmabout"));
}

// Closes the screens for the program's exit in a fixed order: first the windows, then the
// launcher's entries for them, and last the toolbar or the event loop. Without a host area the
// first step is skipped and the others still run.
void closeallforms()
{
    Launcher &launcher = Launcher::instance();
    if (QMdiArea *area = launcher.host()) {
        // A copy of the list in creation order, walked backwards so that a screen opened from
        // another one closes before it.
        const QList<QMdiSubWindow *> windows = area->subWindowList(QMdiArea::CreationOrder);
        for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
            // A window that refuses to close does not stop the exit: it is deleted once control is
            // back in the event loop, not in the middle of this walk.
            if (!(*it)->close())
                (*it)->deleteLater();
        }
    }
    // Asked for after the windows were closed, so these are the names the launcher still holds.
    // They are dropped from the end of the list to its start.
    QStringList names = launcher.openScreens();
    for (auto it = names.crbegin(); it != names.crend(); ++it)
        launcher.drop(*it);
    // With a toolbar, the rest of the exit is left to its release() and plNoClear is not looked at
    // here. Without one, the event loop is ended directly unless plNoClear is set.
    if (xtbr *toolbar = app::otoolbar())
        toolbar->release();
    else if (!context::get(cv::plNoClear))
        xtbr::endEventLoop();
}

} // namespace bw
