#include "bwmenu.h"

#include "shell/mainwindow/desktoparea.h"

#include "framework/app/appvalues.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/actionhooks.h"
#include "framework/launcher/launcher.h"
#include "framework/launcher/menucommands.h"
#include "framework/toolbar/xtbr.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace bw {

namespace {

QAction *entry(QMenu *menu, const QString &text, const QString &objectName)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(objectName);
    return action;
}

void hook(QMenu *menu, const QString &text, const QString &objectName, const QString &command)
{
    QObject::connect(entry(menu, text, objectName), &QAction::triggered, menu,
                     [command] { actionhooks::run(command); });
}

void launch(QMenu *menu, const QString &text, const QString &objectName, const QString &screen)
{
    QObject::connect(entry(menu, text, objectName), &QAction::triggered, menu,
                     [screen] { doform(screen); });
}

} // namespace

void bwmenu(QMainWindow *window, DesktopArea *desktop)
{
    QMenuBar *bar = window->menuBar();
    bar->clear();

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    hook(file, QStringLiteral("&Backup Database"), QStringLiteral("mnuBackup"),
         menucommands::MakeDBBackup);
    hook(file, QStringLiteral("&Restore Database"), QStringLiteral("mnuRestore"), menucommands::RestoreDB);
    hook(file, QStringLiteral("&Database File Maintenance"), QStringLiteral("mnuMaintenance"),
         menucommands::runmaint);
    launch(file, QStringLiteral("Export &Calendar..."), QStringLiteral("mnuExportCalendar"),
           QStringLiteral("frmexportcalendar"));
    file->addSeparator();
    QObject::connect(entry(file, QStringLiteral("E&xit"), QStringLiteral("mnuExit")),
                     &QAction::triggered, file, [] { closeallforms(); });

    QMenu *tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    launch(tools, QStringLiteral("Studio Info"), QStringLiteral("mnuStudioInfo"),
           QStringLiteral("frmstudioinfo"));
    hook(tools, QStringLiteral("Configure E-mail Settings"), QStringLiteral("mnuEmailSettings"),
         menucommands::emailsettings);
    hook(tools, QStringLiteral("Report Designer"), QStringLiteral("mnuReportDesigner"),
         menucommands::reportdesigner);
    tools->addSeparator();
    hook(tools, QStringLiteral("Unpaid Invoices by Age"), QStringLiteral("mnuAgedUnpaid"), menucommands::agedunpaid);
    launch(tools, QStringLiteral("Revenue by Month"), QStringLiteral("mnuRevenueByMonth"), QStringLiteral("frmrevenue"));

    QMenu *windows = bar->addMenu(QStringLiteral("&Window"));
    windows->setObjectName(QStringLiteral("mnuWindow"));
    windows->menuAction()->setStatusTip(
        QStringLiteral("Manipulates windows, displays Command and Data Session windows"));
    QAction *cascade = entry(windows, QStringLiteral("Ca&scade"), QStringLiteral("mnuCascade"));
    cascade->setStatusTip(QStringLiteral("Arranges windows as cascading tiles"));
    QObject::connect(cascade, &QAction::triggered, desktop, &DesktopArea::cascade);
    QAction *arrange = entry(windows, QStringLiteral("&Arrange All"), QStringLiteral("mnuArrangeAll"));
    arrange->setStatusTip(QStringLiteral("Arranges windows as non-overlapping tiles"));
    QObject::connect(arrange, &QAction::triggered, desktop, &DesktopArea::arrangeAll);
    windows->addSeparator();
    windows->addSeparator();
    QAction *cycle = entry(windows, QStringLiteral("C&ycle"), QStringLiteral("mnuCycle"));
    cycle->setStatusTip(QStringLiteral("Cycles through all open windows"));
    cycle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    cycle->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(cycle, &QAction::triggered, desktop, &QMdiArea::activateNextSubWindow);

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction *contents = entry(help, QStringLiteral("&Contents"), QStringLiteral("mnuContents"));
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    contents->setShortcutContext(Qt::ApplicationShortcut);
    // Its key works also while the menu bar has never been opened.
    window->addAction(contents);
    QObject::connect(contents, &QAction::triggered, help,
                     [] { actionhooks::run(menucommands::runthehelp); });
    // Not an entry of the menu: the page of the screen the user works in.
    QAction *screen = new QAction(QStringLiteral("Help on This Screen"), help);
    screen->setObjectName(QStringLiteral("mnuScreenHelp"));
    screen->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    screen->setShortcutContext(Qt::ApplicationShortcut);
    window->addAction(screen);
    QObject::connect(screen, &QAction::triggered, help,
                     [] { actionhooks::run(menucommands::screenhelp); });
    help->addSeparator();
    hook(help, QStringLiteral("Release &Notes"), QStringLiteral("mnuReleaseNotes"),
         menucommands::releasenotes);
    launch(help, QStringLiteral("&About"), QStringLiteral("mnuAbout"), QStringLiteral("frmabout"));
}

void closeallforms()
{
    Launcher &launcher = Launcher::instance();
    if (QMdiArea *area = launcher.host()) {
        const QList<QMdiSubWindow *> windows = area->subWindowList(QMdiArea::CreationOrder);
        for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
            if (!(*it)->close())
                (*it)->deleteLater();
        }
    }
    QStringList names = launcher.openScreens();
    for (auto it = names.crbegin(); it != names.crend(); ++it)
        launcher.drop(*it);
    if (xtbr *toolbar = app::otoolbar())
        toolbar->release();
    else if (!context::get(cv::plNoClear))
        xtbr::endEventLoop();
}

} // namespace bw
