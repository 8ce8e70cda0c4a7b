#pragma once

#include "data/store/storesettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace bw {

class Store;

namespace backup {

// A file kept in a backup beside the database: the settings file
// ("brindle.ini") or a custom layout ("custom/<name>").
struct SavedFile {
    QString name;
    QByteArray content;
};

struct Outcome {
    bool ok = false;
    QString file;       // the backup written or restored
    QString kept;       // restore: the replaced database, kept under this name
    QStringList lines;  // what was done, one line per table or file
    QString error;      // what failed
};

// Backups are SQLite database files in the store's own layout, whichever
// engine the studio uses, so that one file restores onto either engine.
// Each also holds the settings file and the custom layouts.

// "{folder}/brindle-{yyyymmdd}-{hhmmss}.db", with "-2", "-3"... when taken.
QString datedFile(const QString &folder, const QString &stem, const QDateTime &when);

// Writes a consistent snapshot of `source` into `file` (which must not
// exist yet) while other copies go on working: in one read transaction
// (repeatable read on PostgreSQL) the rows per table are counted and the
// database copied, by SQLite's online backup or, on PostgreSQL, table by
// table compared value by value; the finished file is checked again
// (integrity check, the same rows per table) before it gets its name.
Outcome make(Store &source, const QString &file, const QList<SavedFile> &files);

// Integrity check and rows per table of a backup file.
Outcome verify(const QString &file);

// The settings file and layouts saved in a backup.
bool savedFiles(const QString &file, QList<SavedFile> *files, QString *error);

// Puts the backup `file` in place of the database of `target`. The backup
// is checked first; the database needs exclusive use (no other copy may
// have it open, and this copy's own shared store must be closed); the
// database it replaces is kept as a dated backup in `keepFolder`; the
// result is compared with the backup table by table.
Outcome restore(const StoreSettings &target, const QString &file, const QString &keepFolder,
                const QDateTime &when);

} // namespace backup
} // namespace bw
