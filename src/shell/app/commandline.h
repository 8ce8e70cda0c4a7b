#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace bw {

// What the program was asked for on its command line.
struct CommandLine {
    enum class Action { Run, Help, Version, Error, ExportPdf, ExportXls, Job };
    Action action = Action::Run;
    QString folder; // as given; empty when none was
    QString job;              // Job: a maintenance or export option, with its arguments
    QStringList jobArguments;
    QString error;
    // --export-pdf / --export-xls LAYOUT FILE [--from DATE] [--to DATE]
    QString layout;
    QString file; // absolute, as named from the folder the program started in
    QDate from;
    QDate to;

    static CommandLine parse(const QStringList &arguments); // without the program name
    static QString helpText();
    static QString versionText();
    // The working folder when none is given on the command line.
    static QString defaultFolder();
    // A working folder holds the settings file brindle.ini.
    static bool isWorkingFolder(const QString &folder);
    // The folder given; without one, the current folder when it is a
    // working folder, else the default folder.
    static QString workingFolder(const QString &folder);
    // Creates the working folder when missing, sets up one that holds
    // neither settings nor data like a new one, and makes it current.
    static bool enterFolder(const QString &folder, QString *error);
};

} // namespace bw
