// The program's own run (start-up, event loop, shutdown procedure) with a
// screen of its own window open and, from that screen, a window that lives
// on the opener's stack while its loop runs:
//
//   bw_shutdownhelper <working folder> <screen> email|question
//
// Prints "open <window title>" once the inner window is up, so that the test
// sends the termination signal then; the exit code is the run's.

#include "shell/app/commandline.h"
#include "shell/app/components.h"
#include "shell/app/shellrun.h"
#include "shell/error/guardedapplication.h"
#include "shell/shutdown/terminationsignals.h"

#include "data/core/prompt.h"
#include "framework/context/contextnames.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"
#include "output/email/emailcomponent.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

using namespace bw;

namespace {

// Reports the inner window once it is the active modal one.
void reportWhenOpen()
{
    QTimer::singleShot(100, [] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            reportWhenOpen();
            return;
        }
        const QWidget *parent = modal->parentWidget();
        std::printf("open %s under %s\n", qPrintable(modal->windowTitle()),
                    parent ? qPrintable(parent->window()->objectName()) : "nothing");
        std::fflush(stdout);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fputs("usage: bw_shutdownhelper <folder> <screen> email|question\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString screen = QString::fromLocal8Bit(argv[2]);
    const QString inner = QString::fromLocal8Bit(argv[3]);
    QString error;
    if (!CommandLine::enterFolder(folder, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    TerminationSignals::install();
    GuardedApplication app(argc, argv);
    components::registerScreens();
    ShellRun run(ShellOptions{false});
    run.start();
    QTimer::singleShot(0, [screen, inner] {
        // The screen in a window of its own, the way a modal DO FORM shows it.
        ContextScope scope;
        scope.declare(cv::plModal, true);
        QTimer::singleShot(0, [screen, inner] {
            QWidget *opened = Launcher::instance().screen(screen);
            if (!opened) {
                std::fputs("the screen did not open\n", stderr);
                QCoreApplication::exit(3);
                return;
            }
            // What the screen's buttons do: the window opens over the
            // active one, which is the screen.
            QApplication::setActiveWindow(opened->window());
            reportWhenOpen();
            if (inner == QLatin1String("email"))
                output::emailcomponent::run(QStringLiteral("do form frmemail"));
            else
                prompt::messagebox(QStringLiteral("Keep going?"), QStringLiteral("Question"), Icon::Question,
                                   Buttons::YesNo);
        });
        Launcher::instance().doform(screen);
    });
    return run.exec();
}
