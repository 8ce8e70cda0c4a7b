#include "designerjob.h"

#include "commandline.h"
#include "components.h"
#include "translations.h"

#include "shell/startup/startup.h"

#include "data/core/prompt.h"
#include "framework/dialogs/widgetprompter.h"
#include "output/designer/reportdesigner.h"

#include <QApplication>

#include <cstdio>

namespace bw::designerjob {

bool isOption(const QString &argument)
{
    return argument == QLatin1String("--report-designer");
}

QString helpLines()
{
    return QCoreApplication::translate("bw::designerjob",
        "  --report-designer [folder]\n"
        "                 start the report designer on the layouts of the working folder\n");
}

int run(const QStringList &arguments, int argc, char **argv)
{
    if (arguments.size() > 1) {
        std::fprintf(stderr, "%s\n", qPrintable(QCoreApplication::translate("bw::designerjob",
                                                     "Only one working folder may be given.")));
        return 2;
    }
    QString error;
    if (!CommandLine::enterFolder(arguments.value(0), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // A program with windows: the designer's own, and a message box when it
    // cannot be started, as from the Tools menu.
    QApplication app(argc, argv);
    translations::install();
    WidgetPrompter prompter;
    prompt::install(&prompter);
    // The working folder's own custom and reports folders, from its
    // settings file, with the shipped layouts in place as after start-up.
    Startup startup;
    startup.createSettings();
    bool started = false;
    if (startup.doinistuff()) {
        components::installShippedLayouts();
        started = output::startReportDesigner();
    }
    prompt::install(nullptr);
    return started ? 0 : 1;
}

} // namespace bw::designerjob
