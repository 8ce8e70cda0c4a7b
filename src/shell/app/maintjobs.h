#pragma once

#include <QString>
#include <QStringList>

namespace bw::maintjobs {

// The maintenance jobs of the command line: --backup, --restore, --check.
// They need no display, print what they did and end with 0 only when all
// went well. The menu's "Backup Database" and "Restore Database" run the
// same code.
bool isOption(const QString &argument);
// The option's usage lines for --help.
QString helpLines();
// Runs the job named by `option` with the arguments that followed it.
int run(const QString &option, const QStringList &arguments, int argc, char **argv);

// The backups folder of the working folder: "BACKPATH" of the settings
// file's "FILE PATHS" section, "backups" below the working folder when
// unset (written back then).
QString backupFolder();

// The menu commands "Backup Database" and "Restore Database".
void connectMenuCommands();

} // namespace bw::maintjobs
