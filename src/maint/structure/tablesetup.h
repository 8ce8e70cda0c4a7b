#pragma once

#include <QStringList>

namespace bw {

class Store;

// Brings the stored tables up to the metadata: creates missing tables with
// their indexes and adds missing fields. Stored rows are never touched.
struct TableSetupReport {
    QStringList createdTables;
    QStringList addedFields; // "table.field"
    QStringList failures;    // one line each
    bool ok() const { return failures.isEmpty(); }
};

TableSetupReport setUpTables(Store &store);

} // namespace bw
