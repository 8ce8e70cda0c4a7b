#pragma once

// The program started in this process the way a user starts it: a working
// folder made by the program's own command-line step (a new one, set up on
// the first start), the shell's start-up, real windows on the desktop that
// scripts/desktop-session.sh provides.

#include "shell/app/commandline.h"
#include "shell/app/components.h"
#include "shell/app/shellrun.h"
#include "shell/mainwindow/desktoparea.h"
#include "shell/mainwindow/frmmain.h"

#include "data/core/prompt.h"
#include "data/store/store.h"
#include "framework/launcher/launcher.h"

#include "support/tempworkdir.h"

#include <QAbstractButton>
#include <QDir>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <memory>

namespace bw::test {

class DesktopProgram {
public:
    DesktopProgram()
    {
        QString error;
        m_ok = CommandLine::enterFolder(m_dir.filePath(QStringLiteral("studio")), &error);
        if (!m_ok) {
            qWarning("%s", qPrintable(error));
            return;
        }
        m_run = std::make_unique<ShellRun>(ShellOptions{false});
        m_run->start();
        frmmain *main = m_run->mainWindow();
        m_ok = main && QTest::qWaitForWindowExposed(main);
        if (m_ok) {
            main->activateWindow();
            QTest::qWaitForWindowActive(main);
        }
    }
    ~DesktopProgram()
    {
        m_run.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Store::closeShared();
    }
    DesktopProgram(const DesktopProgram &) = delete;
    DesktopProgram &operator=(const DesktopProgram &) = delete;

    bool ok() const { return m_ok; }
    QString folder() const { return m_dir.filePath(QStringLiteral("studio")); }
    ShellRun &run() const { return *m_run; }
    frmmain *main() const { return m_run->mainWindow(); }
    DesktopArea *desktop() const { return main()->desktop(); }
    const ScriptedPrompter &prompter() const { return m_prompter; }
    ScriptedPrompter &prompter() { return m_prompter; }

    // The main window out of its maximised state, at the size it has when
    // nothing was saved.
    bool showMainAtDefaultSize() const
    {
        main()->showNormal();
        settle();
        main()->resize(frmmain::DefaultSize);
        settle(500);
        return !main()->isMaximized();
    }

    // With BW_DESKTOP_SHOTS=folder, a picture of the whole desktop as it is
    // now (ImageMagick's import), for a person to look at.
    static void snapshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("BW_DESKTOP_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                     QDir(folder).filePath(name + QStringLiteral(".png"))});
    }

    // Lets the window manager and the painting catch up.
    static void settle(int ms = 300)
    {
        QTest::qWait(ms);
        QCoreApplication::processEvents();
    }

private:
    TempWorkDir m_dir;
    ScopedScriptedPrompter m_prompter;
    std::unique_ptr<ShellRun> m_run;
    bool m_ok = false;
};

} // namespace bw::test
