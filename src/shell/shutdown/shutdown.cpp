#include "shutdown.h"

#include "shell/mainwindow/screenpos.h"
#include "shell/startup/startup.h"

#include "data/core/shutdownwork.h"
#include "framework/app/appvalues.h"
#include "framework/launcher/launcher.h"
#include "framework/settings/inimgr.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QThread>

#include <memory>

namespace bw {

namespace {

// The windows waiting for the user, innermost first: out of sight at once.
void hideModalWindows()
{
    QList<QWidget *> seen;
    while (QWidget *modal = QApplication::activeModalWidget()) {
        if (seen.contains(modal))
            break;
        seen.append(modal);
        modal->hide();
    }
}

} // namespace

void brw_onshutdown(QWidget *mainWindow)
{
    if (mainWindow) {
        std::unique_ptr<IniMgr> own;
        IniMgr *ini = app::oini();
        if (!ini) {
            own = std::make_unique<IniMgr>(Startup::settingsFileName());
            ini = own.get();
        }
        // A settings file that cannot be written does not stop the quit.
        ini->SetValue(Startup::settingsSection(), ScreenPos::key(), ScreenPos::valueOf(mainWindow));
    }
    onshutdown();
}

void onshutdown()
{
    shutdownwork::runAll();
    // Screens are deleted, not closed, so that none asks about its edits.
    Launcher &launcher = Launcher::instance();
    const QStringList names = launcher.openScreens();
    QList<QPointer<QWidget>> windows;
    for (const QString &name : names)
        windows.append(Launcher::windowOf(launcher.screen(name)));
    if (QMdiArea *area = launcher.host()) {
        const QList<QMdiSubWindow *> subs = area->subWindowList();
        for (QMdiSubWindow *sub : subs)
            windows.append(sub);
    }
    // A window opened with exec() (a message, the new e-mail message, the
    // print preview) lives on its opener's stack, often as a child of a
    // screen: deleting the screen now would free it a second time, and the
    // opener's code would go on in a deleted screen once its loop ends. In
    // an event loop the screens are hidden now and deleted when the loops
    // have returned; the quit that follows ends every loop.
    const bool inLoop = QThread::currentThread()->loopLevel() > 0;
    if (inLoop)
        hideModalWindows();
    for (const QPointer<QWidget> &window : std::as_const(windows)) {
        if (!window)
            continue;
        if (inLoop) {
            window->hide();
            window->deleteLater();
        } else {
            delete window.data();
        }
    }
}

} // namespace bw
