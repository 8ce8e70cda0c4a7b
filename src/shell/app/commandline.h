#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QStringList>

namespace bw {

// What the program was asked for on its command line.
struct CommandLine {
    Q_DECLARE_TR_FUNCTIONS(bw::CommandLine)

public:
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
    // The working folder of a first start: ~/Brindlework when that is a
    // working folder already, else Brindlework in the user's documents
    // folder, or in the home folder when there is none.
    static QString defaultFolder();
    // The working folder the window last ran on, kept in the user's
    // configuration folder (brindlework.conf); empty when none is
    // remembered or it is no working folder any more.
    static QString lastFolder();
    static bool rememberFolder(const QString &folder);
    // A working folder holds the settings file brindle.ini.
    static bool isWorkingFolder(const QString &folder);
    // The folder given; without one, the current folder when it is a
    // working folder, else the last one used, else the default folder.
    static QString workingFolder(const QString &folder);
    // Creates the working folder when missing, sets up one that holds
    // neither settings nor data like a new one, and makes it current.
    static bool enterFolder(const QString &folder, QString *error);
};

} // namespace bw
