/*
 * Works out which program should edit the report layouts and launches it without waiting.
 * designerCommand makes the choice and creates the custom folder on the way; startReportDesigner
 * runs the result and tells the user about a failure. An empty program in the returned command
 * means nothing was found, so test it before starting.
 */
#include "output/designer/reportdesigner.h"

#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "output/engine/layoutlocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace bw::output {

DesignerCommand designerCommand()
{
    const QString customFolder = layouts::customFolder();
    // Each branch below passes this folder on, so it must exist first. An existing folder is left
    // as it is.
    QDir().mkpath(customFolder);
    QSettings settings(QDir(folders::program()).filePath(QStringLiteral("reports.ini")), QSettings::IniFormat);
    const QString configured = settings.value(QStringLiteral("designer/program")).toString().trimmed();
    DesignerCommand command;
    if (!configured.isEmpty()) {
        command.program = QStandardPaths::findExecutable(configured);
        // A relative path such as "tools/edit" is not found on the search path, so it is tried
        // against the current directory.
        if (command.program.isEmpty() && QFileInfo(configured).isExecutable())
            command.program = QFileInfo(configured).absoluteFilePath();
        command.arguments = {customFolder, layouts::reportsFolder()};
        // A configured program ends the search even when it was not found: the command stays empty
        // and the user gets the message instead of a different program.
        return command;
    }
    // Ours beside the main program first, then one on the search path.
    command.program = QStandardPaths::findExecutable(QStringLiteral("reportdesigner"),
                                                     {QCoreApplication::applicationDirPath()});
    if (command.program.isEmpty())
        command.program = QStandardPaths::findExecutable(QStringLiteral("reportdesigner"));
    if (!command.program.isEmpty()) {
        command.arguments = {customFolder, layouts::reportsFolder()};
        return command;
    }
    // The desktop handler opens one item, so it gets the custom folder alone.
    command.program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    command.arguments = {customFolder};
    return command;
}

bool startReportDesigner()
{
    const DesignerCommand command = designerCommand();
    if (command.program.isEmpty() || !QProcess::startDetached(command.program, command.arguments)) {
        prompt::messagebox(
            QCoreApplication::translate("bw::output::reportdesigner",
                                        "The report designer could not be started. Install \"reportdesigner\" or "
                                        "name the program under [designer] program= in reports.ini."),
            QCoreApplication::translate("bw::output::reportdesigner", "Report Designer"), Icon::Exclamation);
        return false;
    }
    return true;
}

} // namespace bw::output
