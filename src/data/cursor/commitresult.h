#pragma once

#include "data/store/storedrow.h"

#include <QString>

namespace bw {

// What a commit of buffered rows came to. On failure the record pointer is
// on the row that failed and its changes are still pending.
struct CommitResult {
    CommitStatus status = CommitStatus::Ok;
    QString message;     // the store's or the rule's reason
    int errorNumber = 0; // err:: number for the error handler
    int recno = 0;       // the row that failed

    bool ok() const { return status == CommitStatus::Ok; }
};

} // namespace bw
