#include "designerjob.h"

#include "commandline.h"

#include "shell/startup/startup.h"

#include "output/designer/reportdesigner.h"

#include <QCoreApplication>
#include <QProcess>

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
    QCoreApplication app(argc, argv);
    // The working folder's own custom and reports folders, from its settings file.
    Startup startup;
    startup.createSettings();
    if (!startup.doinistuff())
        return 1;
    const output::DesignerCommand command = output::designerCommand();
    if (command.program.isEmpty() || !QProcess::startDetached(command.program, command.arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(QCoreApplication::translate("bw::designerjob",
                                                     "The report designer could not be started.")));
        return 1;
    }
    return 0;
}

} // namespace bw::designerjob
