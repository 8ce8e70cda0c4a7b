#include "shutdown.h"

#include "shell/mainwindow/screenpos.h"
#include "shell/startup/startup.h"

#include "data/core/shutdownwork.h"
#include "framework/app/appvalues.h"
#include "framework/launcher/launcher.h"
#include "framework/settings/inimgr.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <memory>

namespace bw {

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
    for (const QPointer<QWidget> &window : std::as_const(windows))
        delete window.data();
}

} // namespace bw
