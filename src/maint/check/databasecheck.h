#pragma once

#include "maint/metadata/metadatafiles.h"

#include <QStringList>

namespace bw {

class Store;

// The structure check (dbcmaint) followed by the engine's integrity check:
// missing tables and fields are added and indexes rebuilt from the
// metadata (stored rows are never touched), then every table must read back.
struct DatabaseCheckReport {
    QStringList done;     // what the check changed or found in order, one line each
    QStringList problems; // what is wrong and could not be put right
    bool ok() const { return problems.isEmpty(); }
};

DatabaseCheckReport checkDatabase(Store &store, const QStringList &metadataPlaces = metadata::places());

} // namespace bw
