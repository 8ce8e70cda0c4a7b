#pragma once

#include <QString>

namespace bw::components {

// The shell brings together what the lower layers offer one another
// without knowing each other: menu commands, the error report, layouts,
// the database connection and the one-time install steps.

// Menu commands, error-report printing and install steps. Run once before
// the menu is built.
void connectServices();

// The screens the launcher opens by name and the dialogs that lookup
// combos name. The program registers them before start-up; tests register
// their own.
void registerScreens();

// Chooses the database from the settings file once the folders are known:
// the "DATABASE" section's CONNECTION names a PostgreSQL server, empty
// means the SQLite file of the data folder. False, after telling the user,
// when the setting cannot be used.
bool connectDatabase();

// Copies shipped layouts missing from an existing reports folder.
void installShippedLayouts();

// A working folder created for this run gets what a fresh installation
// needs: the data and reports folders and the install marker.
bool prepareNewWorkingFolder(const QString &folder, QString *error);

} // namespace bw::components
