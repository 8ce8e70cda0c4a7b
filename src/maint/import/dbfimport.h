#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace bw {

class Store;

// Moving in the data folder of the older program: one .dbf table (with
// its .fpt memo file) per table, field names cut to ten characters. The
// container and index files beside them are not needed.
struct ImportTableReport {
    QString table;
    QString file;
    int read = 0;        // records in the file
    int deleted = 0;     // marked deleted there: left out
    int imported = 0;
    QStringList refused; // "record <n>: why"
    QString failed;      // why nothing of the table was imported
};

struct ImportReport {
    QList<ImportTableReport> tables;
    QStringList problems;  // refusals of the whole import
    bool ok() const;
    QStringList lines() const;
};

// Tables of the schema that hold the studio's own work (not lookup lists
// or the key table): an import into a database with rows in them needs the
// user's consent.
bool hasBusinessRows(Store &store, QString *error);

// Imports every table of the schema found in `folder`, each in one store
// transaction: a table that fails is left as it was. Keys are kept, so
// links stay intact; new keys continue above them. Lookup tables holding
// only rows of their own are replaced by the folder's. `confirm` is asked
// before importing into a database that has business rows; without it,
// or when it says no, nothing is imported.
ImportReport importDbfFolder(Store &store, const QString &folder, const std::function<bool()> &confirm,
                             const std::function<void(const QString &)> &progress = {});

} // namespace bw
