#include "shellrun.h"

#include "shell/app/components.h"

#include "shell/mainwindow/desktoparea.h"
#include "shell/mainwindow/frmmain.h"
#include "shell/mainwindow/screenpos.h"
#include "shell/menu/bwmenu.h"
#include "shell/shutdown/shutdown.h"
#include "shell/shutdown/terminationsignals.h"
#include "shell/startup/frmsplash.h"
#include "shell/startup/startup.h"
#include "shell/startup/studiocountry.h"
#include "shell/error/errorsetup.h"
#include "shell/error/errorhooks.h"
#include "shell/toolbar/tbrbw.h"

#include "data/core/failure.h"
#include "data/core/shutdownwork.h"
#include "data/cursor/cursor.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/app/appvalues.h"
#include "framework/controls/currentdatekeyfilter.h"
#include "framework/dialogs/widgetfilechooser.h"
#include "framework/dialogs/widgetprinterchooser.h"
#include "framework/dialogs/widgetprompter.h"
#include "framework/launcher/launcher.h"
#include "framework/pictures/pictures.h"
#include "framework/shellopen/shellexec.h"

#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QSessionManager>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace bw {

namespace {
// Pending changes of the main window's own tables are dropped on shutdown;
// each screen's tables go with the screen.
void discardMainSession()
{
    DataSession &ds = DataSession::main();
    const QStringList aliases = ds.aliases();
    for (const QString &alias : aliases) {
        if (Cursor *cursor = ds.cursor(alias))
            cursor->revert(true);
    }
}
// Runs `work` once the watched widget has painted for the first time
// from here on: in the next turn of the event loop, or at once.
class AfterFirstPaint : public QObject {
public:
    enum When { NextTurn, AtOnce };
    AfterFirstPaint(QWidget *watched, std::function<void()> work, When when = NextTurn)
        : QObject(watched), m_work(std::move(work)), m_when(when)
    {
        watched->installEventFilter(this);
        watched->update();
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_work) {
            if (m_when == AtOnce)
                m_work();
            else
                QTimer::singleShot(0, qApp, std::move(m_work));
            m_work = nullptr;
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_work;
    When m_when;
};
} // namespace

ShellOptions ShellOptions::fromEnvironment()
{
    ShellOptions options;
    options.holdSplash = qEnvironmentVariable("BW_NO_SPLASH_WAIT") != QLatin1String("1");
    options.exitWhenShown = qEnvironmentVariable("BW_EXIT_WHEN_SHOWN") == QLatin1String("1");
    return options;
}

ShellRun::ShellRun(ShellOptions options)
    : m_options(options)
    , m_startup(std::make_unique<Startup>())
{
    m_discardId = shutdownwork::add(discardMainSession);
}

ShellRun::~ShellRun()
{
    if (m_ownsEndHook)
        errorHooks().endApplication = nullptr;
    unbindToolbarRefresh();
    app::setToolbarMaker(nullptr);
    shutdownwork::remove(m_discardId);
    if (m_prompter && prompt::installed() == m_prompter.get())
        prompt::install(nullptr);
    if (m_files && filedialog::installed() == m_files.get())
        filedialog::install(nullptr);
    if (m_printers && printdialog::installed() == m_printers.get())
        printdialog::install(nullptr);
    Launcher::instance().setHost(nullptr);
    delete app::otoolbar();
    m_main.reset();
}


void ShellRun::installDialogs()
{
    // Tests install scripted dialogs before start-up; those stay.
    if (!prompt::installed()) {
        m_prompter = std::make_unique<WidgetPrompter>();
        prompt::install(m_prompter.get());
    }
    if (!filedialog::installed()) {
        m_files = std::make_unique<WidgetFileChooser>();
        filedialog::install(m_files.get());
    }
    if (!printdialog::installed()) {
        m_printers = std::make_unique<WidgetPrinterChooser>();
        printdialog::install(m_printers.get());
    }
}

void ShellRun::start()
{
    QApplication::setQuitOnLastWindowClosed(false);
    // 1. Title, caption and icon.
    m_main = std::make_unique<frmmain>();
    // No application display name: the desktop would add it to every
    // title, the main window's own included ("Brindlework - [Sessions] —
    // Brindlework" with a maximised screen).
    QApplication::setWindowIcon(picture(QStringLiteral("MIC.ICO")));
    // 2. Run-time environment: dialogs, error handler, F3 key.
    installDialogs();
    installErrorHandling();
    // "End the application" from the error handler: during start-up there
    // is no event loop to leave yet, so start-up stops where it is and the
    // program ends instead of entering it. Tests that set their own keep it.
    if (!errorHooks().endApplication) {
        m_ownsEndHook = true;
        errorHooks().endApplication = [this](int code) { endApplication(code); };
    }
    if (!errorHooks().openLink)
        errorHooks().openLink = [](const QString &link) { return shellexec(link) > 32; };
    m_f3 = new CurrentDateKeyFilter(this);
    qApp->installEventFilter(m_f3);
    // 3. Shutdown procedure for the close box, the desktop session's end
    // and termination signals.
    connect(m_main.get(), &frmmain::closeRequested, this, &ShellRun::shutdownProcedure);
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { shutdownProcedure(); });
    m_signals = new TerminationSignals(this);
    connect(m_signals, &TerminationSignals::requested, this, &ShellRun::shutdownProcedure);
    // 4. Splash.
    m_splash = std::make_unique<frmsplash>();
    m_splash->open();
    if (m_options.holdSplash)
        m_splash->holdUntilSeen();
    // A step that waits for the user may meet the shutdown procedure, or
    // an error the user answers with the end of the application; the
    // start-up then stops where it is.
    if (stopped())
        return;
    // 5.-8. Folder values, settings object, section.
    m_startup->createSettings();
    m_startup->setStopRequested([this] { return stopped(); });
    // 9. Position of the main window.
    m_main->createScreenPos();
    // 10.-12. Folders, config.fpw, install steps.
    m_startup->doinistuff();
    if (stopped())
        return;
    installErrorHandling(); // again, now that the program folder is known
    components::connectServices();
    if (!components::connectDatabase()) {
        m_exitCode = 1;
        m_shutdownRan = true;
        return;
    }
    if (!m_startup->checkDataFolder()) {
        endApplication(1);
        return;
    }
    m_startup->check_config();
    if (stopped())
        return;
    m_startup->runInstallSteps();
    if (stopped())
        return;
    components::installShippedLayouts();
    // 13. Completion store.
    m_startup->pointCompletionStore();
    // 14.-15. Main window and its picture.
    Launcher::instance().setHost(m_main->desktop());
    if (m_main->screenpos()->placement().maximised)
        m_main->showMaximized();
    else
        m_main->show();
    QCoreApplication::processEvents();
    m_main->addimagetodesktop(picturePath(QStringLiteral("form_background_square.jpg")));
    // 16.-17. Toolbar and menu.
    createToolbar();
    app::setToolbarMaker([this]() -> xtbr * { return createToolbar(); });
    bwmenu(m_main.get(), m_main->desktop());
    // 18. The studio's country. The database on a shared server is
    // reached first here: that connection is made once the window has
    // shown, in the event loop's first turn after it, before any input.
    if (!app::countryReader())
        app::setCountryReader(studioCountry);
    if (Store::sharedSettings().backend == StoreSettings::Backend::PostgreSQL) {
        new AfterFirstPaint(m_main->desktop()->viewport(), [this] { m_startup->readCountry(); });
    } else {
        m_startup->readCountry();
        if (stopped())
            return;
    }
    // 19. Splash closed.
    m_splash->close();
    m_splash.reset();
    // 20. Toolbar refreshed whenever the main window or a screen becomes active.
    bindToolbarRefresh();
}

tbrbw *ShellRun::createToolbar()
{
    auto *toolbar = new tbrbw(m_main.get());
    m_main->addToolBar(Qt::LeftToolBarArea, toolbar);
    toolbar->show();
    app::setOtoolbar(toolbar);
    toolbar->refreshtoolbar();
    return toolbar;
}

tbrbw *ShellRun::toolbar() const
{
    return qobject_cast<tbrbw *>(app::otoolbar());
}

void ShellRun::bindToolbarRefresh()
{
    auto refresh = [] {
        if (xtbr *toolbar = app::otoolbar())
            toolbar->refreshtoolbar();
    };
    m_refresh.append(connect(m_main.get(), &frmmain::activated, this, refresh));
    m_refresh.append(connect(qApp, &QGuiApplication::focusWindowChanged, this, refresh));
    m_refresh.append(connect(m_main->desktop(), &QMdiArea::subWindowActivated, this, refresh));
}

void ShellRun::unbindToolbarRefresh()
{
    for (const QMetaObject::Connection &c : std::as_const(m_refresh))
        disconnect(c);
    m_refresh.clear();
}

bool ShellRun::stopped() const
{
    return m_shutdownRan || m_endRequested;
}

void ShellRun::endApplication(int code)
{
    std::fflush(nullptr);
    if (m_inLoop) {
        QCoreApplication::exit(code);
        return;
    }
    if (m_endRequested)
        return;
    m_endRequested = true;
    m_exitCode = code;
    // The program is on its way out: what start-up still meets before it
    // stops asks nothing more.
    failure::install(nullptr);
}

int ShellRun::exec()
{
    if (m_endRequested && !m_shutdownRan) {
        endBeforeLoop();
        return m_exitCode;
    }
    // A toolbar released before the loop began has already asked for the end.
    int code = m_exitCode;
    if (!m_shutdownRan && app::otoolbar()) {
        if (m_options.exitWhenShown)
            new AfterFirstPaint(m_main->desktop()->viewport(), [] { QCoreApplication::exit(0); },
                                AfterFirstPaint::AtOnce);
        m_inLoop = true;
        code = QApplication::exec();
        m_inLoop = false;
    }
    if (!m_shutdownRan)
        closingSteps();
    return code;
}

void ShellRun::endBeforeLoop()
{
    if (m_closed)
        return;
    m_closed = true;
    unbindToolbarRefresh();
    // Whatever start-up had begun in the tables is rolled back.
    onshutdown();
    if (m_main) {
        // The position is saved only when the window was there to be placed.
        if (m_main->isVisible()) {
            app::setPcsec(Startup::settingsSection());
            app::setPcinifile(QDir::current().absoluteFilePath(QStringLiteral("BRINDLE.INI")));
            if (ScreenPos *pos = m_main->screenpos())
                pos->SaveSettings();
        }
        m_main->desktop()->removeImage();
        m_main->setWindowIcon(QIcon());
        m_main->setClosingNormally(true);
        m_main->hide();
    }
    if (m_splash) {
        m_splash->close();
        m_splash.reset();
    }
}

int ShellRun::run()
{
    start();
    return exec();
}

void ShellRun::closingSteps()
{
    if (m_closed)
        return;
    m_closed = true;
    unbindToolbarRefresh();
    app::setPcsec(Startup::settingsSection());
    app::setPcinifile(QDir::current().absoluteFilePath(QStringLiteral("BRINDLE.INI")));
    if (m_main) {
        if (ScreenPos *pos = m_main->screenpos())
            pos->SaveSettings();
        m_main->desktop()->removeImage();
        m_main->setWindowIcon(QIcon());
        m_main->setClosingNormally(true);
    }
}

void ShellRun::shutdownProcedure()
{
    if (m_shutdownRan || m_closed)
        return;
    m_shutdownRan = true;
    unbindToolbarRefresh();
    brw_onshutdown(m_main.get());
    if (m_main)
        m_main->setClosingNormally(true);
    xtbr::endEventLoop();
}

} // namespace bw
