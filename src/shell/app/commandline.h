#pragma once

#include <QString>
#include <QStringList>

namespace bw {

// What the program was asked for on its command line.
struct CommandLine {
    enum class Action { Run, Help, Version, Error, Job };
    Action action = Action::Run;
    QString folder; // working folder, empty for the current one
    QString job;              // Job: the option, with its arguments
    QStringList jobArguments;
    QString error;

    static CommandLine parse(const QStringList &arguments); // without the program name
    static QString helpText();
    static QString versionText();
    // Creates the working folder when missing and makes it current.
    static bool enterFolder(const QString &folder, QString *error);
};

} // namespace bw
