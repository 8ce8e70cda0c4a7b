#pragma once

#include <QString>
#include <QStringList>

namespace bw {

// What a repair of a table or database file did: the backup it made, how
// much it rebuilt and what it could not read.
struct RepairResult {
    bool repaired = false;
    QString backup;      // the dated copy of the damaged file
    int recovered = 0;   // rows rebuilt into the fresh file
    QStringList lost;    // what could not be read or rebuilt
    QString error;       // why nothing was repaired, when repaired is false
    bool inUse = false;  // another copy had the file open: nothing was touched
};

} // namespace bw
