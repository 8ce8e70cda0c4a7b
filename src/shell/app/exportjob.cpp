#include "exportjob.h"

#include "commandline.h"
#include "components.h"

#include "data/core/prompt.h"
#include "data/session/datasession.h"
#include "output/print/cntprint.h"
#include "output/print/outputhooks.h"
#include "scheduling/sessions/sessionprint.h"
#include "shell/startup/startup.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

namespace bw {

namespace {

// Messages of a job go to standard error; questions take their default.
class ConsolePrompter : public Prompter {
public:
    Answer ask(const Message &message) override
    {
        const QString text = message.title.isEmpty() ? message.text : message.title + QStringLiteral(": ") + message.text;
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return defaultAnswer(message.buttons);
    }
    void notice(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

bool exportSessions(const CommandLine &line, int destination)
{
    DataSession session;
    return sessionprint::listTo(session, destination, line.file, line.from, line.to);
}

} // namespace

int runExport(const CommandLine &line, int &argc, char **argv)
{
    // A job needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brindlework"));
    ConsolePrompter console;
    prompt::install(&console);
    output::OutputHooks &hooks = output::hooks();
    hooks.showProgress = false;
    hooks.openFile = [](const QString &) { return true; };
    hooks.askSaveFileName = [](const QString &) { return QString(); };
    hooks.disableToolbar = [] {};
    hooks.enableToolbar = [] {};
    hooks.choosePrinter = [](QPrinter &) { return false; };

    int status = 1;
    {
        Startup startup;
        startup.createSettings();
        if (startup.doinistuff()) {
            components::connectServices();
            if (components::connectDatabase()) {
                if (QFile::exists(Startup::installMarker()))
                    startup.runInstallSteps();
                components::installShippedLayouts();
                const int destination = line.action == CommandLine::Action::ExportPdf ? output::cntprint::Pdf
                                                                                      : output::cntprint::Excel;
                const QString layout = line.layout.toLower();
                bool written = false;
                if (layout == QLatin1String("sessionlist"))
                    written = exportSessions(line, destination);
                else
                    std::fprintf(stderr, "The layout %s has no print set for the command line; it knows sessionlist.\n",
                                 qPrintable(line.layout));
                // A refusal that reached no message still fails the job.
                if (written)
                    status = 0;
            }
        }
    }
    prompt::install(nullptr);
    return status;
}

} // namespace bw
