#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace bw {

// What the error handler needs from the rest of the program. Start-up sets
// these to the real pieces (report engine, shell open, settings, store);
// every hook has a working default so the handler never depends on them.
struct ErrorHooks {
    // Ends the application after the logs were written. Default: leaves the
    // event loop with code 1, or exits the process when there is none.
    std::function<void(int code)> endApplication;
    // Prints row `row` (0-based) of the error-log table with the layout
    // rpterr.frx to a printer the user picks, with the texts of `whole`
    // (by field name) in place of the row's cut ones. False when the layout
    // cannot be found. Unset: the layout counts as not found.
    std::function<bool(const QString &errorLogTable, int row, const QVariantMap &whole)> printErrorReport;
    // Opens a mail link in the user's mail program ("open" action).
    // Default: the desktop's handler of mailto links.
    std::function<bool(const QString &link)> openLink;
    // The technical-support address. Default: SUPPORTEMAIL of the "BRINDLE"
    // section of the settings file, DefaultSupportEmail when missing.
    std::function<QString()> supportAddress;
    // The trimmed name of the first row of the `system` table, empty when
    // there is none. Default: read from the SQLite database of the data folder.
    std::function<QString()> studioName;
    // The file of the table selected when the error happened, or empty.
    std::function<QString()> selectedTableFile;
    // Appends an entry to the integrity-failure log for `alias` (empty:
    // the selected one). Default: the data layer's LogRIFailure.
    std::function<void(const QString &alias)> logIntegrityFailure;
    // Findings of a check of the database catalogue (one line each).
    // Default: SQLite integrity and foreign-key checks of the data folder's database.
    std::function<QStringList()> validateDatabase;
    // Ends this copy's own use of a file about to be repaired. Default: the
    // shared store is closed (cursors outliving it see that it is gone).
    std::function<void(const QString &file)> releaseForRepair;
    // Opens a repaired table or database again for the running screens.
    std::function<void(const QString &file)> reopenRepaired;
};

ErrorHooks &errorHooks();

// The settings key of the technical-support address in the "BRINDLE"
// section of brindle.ini, and its value when the key is missing.
inline constexpr const char *SupportEmailKey = "SUPPORTEMAIL";
inline constexpr const char *DefaultSupportEmail = "support@brindlework.example";

namespace errorhooks {
// The hooks with their defaults filled in where unset.
void endApplication(int code);
bool printErrorReport(const QString &table, int row, const QVariantMap &whole);
bool openLink(const QString &link);
QString supportAddress();
QString studioName();
QString selectedTableFile();
void logIntegrityFailure(const QString &alias);
QStringList validateDatabase();
void releaseForRepair(const QString &file);
void reopenRepaired(const QString &file);
} // namespace errorhooks

} // namespace bw
