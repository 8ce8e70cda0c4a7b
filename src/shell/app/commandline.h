#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace bw {

// What the program was asked for on its command line.
struct CommandLine {
    enum class Action { Run, Help, Version, Error, ExportPdf, ExportXls };
    Action action = Action::Run;
    QString folder; // working folder, empty for the current one
    QString error;
    // --export-pdf / --export-xls LAYOUT FILE [--from DATE] [--to DATE]
    QString layout;
    QString file; // absolute, as named from the folder the program started in
    QDate from;
    QDate to;

    static CommandLine parse(const QStringList &arguments); // without the program name
    static QString helpText();
    static QString versionText();
    // Creates the working folder when missing and makes it current.
    static bool enterFolder(const QString &folder, QString *error);
};

} // namespace bw
