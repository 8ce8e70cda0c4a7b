/*
 * Turns the command line into a printed text with an exit code, a job or export that is handed
 * argc and argv, or the interactive application. Parsing comes first and needs no application
 * object. For the interactive run the order counts: working folder, termination signals,
 * application object, translations, screens, and last ShellRun, whose result becomes the exit
 * code.
 */
#include "shell/app/commandline.h"
#include "shell/app/components.h"
#include "shell/app/designerjob.h"
#include "shell/app/exportjob.h"
#include "shell/app/maintjobs.h"
#include "shell/app/exportjobs.h"
#include "shell/app/shellrun.h"
#include "shell/app/translations.h"
#include "shell/error/guardedapplication.h"
#include "shell/shutdown/terminationsignals.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    // argv[0], the program itself, is left out; the others are decoded from the 8-bit encoding of
    // the locale.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const bw::CommandLine line = bw::CommandLine::parse(arguments);
    switch (line.action) {
    case bw::CommandLine::Action::Help:
        std::fputs(qPrintable(bw::CommandLine::helpText()), stdout);
        return 0;
    case bw::CommandLine::Action::Version:
        std::fputs(qPrintable(bw::CommandLine::versionText()), stdout);
        return 0;
    case bw::CommandLine::Action::Error:
        std::fprintf(stderr, "%s\n%s", qPrintable(line.error), qPrintable(bw::CommandLine::helpText()));
        return 2;
    case bw::CommandLine::Action::Job:
        // The order decides: an option that neither designerjob nor maintjobs claims goes to
        // exportjobs, so that one also has to cope with a job name nobody claims.
        if (bw::designerjob::isOption(line.job))
            return bw::designerjob::run(line.jobArguments, argc, argv);
        return bw::maintjobs::isOption(line.job) ? bw::maintjobs::run(line.job, line.jobArguments, argc, argv)
                                                 : bw::exportjobs::run(line.job, line.jobArguments, argc, argv);
    case bw::CommandLine::Action::Run:
    case bw::CommandLine::Action::ExportPdf:
    case bw::CommandLine::Action::ExportXls:
        break;
    }
    QString error;
    // A folder that cannot be entered ends with 1, a faulty command line above with 2, so a
    // calling script can tell them apart.
    if (!bw::CommandLine::enterFolder(line.folder, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (line.action != bw::CommandLine::Action::Run)
        return bw::runExport(line, argc, argv);
    // Before anything else: a termination request waits until the event
    // loop can run the shutdown procedure.
    bw::TerminationSignals::install();
    bw::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brindlework"));
    QApplication::setApplicationVersion(QStringLiteral(BW_VERSION));
    // The desktop ties the windows to brindlework.desktop: its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("brindlework"));
    // Needs the application object, and has to precede the translate() call below.
    bw::translations::install();
    // The next start without a folder comes back to this one.
    if (!bw::CommandLine::rememberFolder(QDir::currentPath()))
        std::fprintf(stderr, "%s\n", qPrintable(QCoreApplication::translate("main",
                                                     "The working folder could not be remembered.")));
    bw::components::registerScreens();
    // Declared after the application object, so it is destroyed before it.
    bw::ShellRun run;
    return run.run();
}
