#pragma once

#include "repairresult.h"

namespace bw {

// Rebuilds a damaged SQLite database: its catalogue is read, every table
// created in a fresh file and filled with each row that can still be read,
// skipping over damaged stretches; then indexes, views and triggers are
// made again and the fresh file takes the damaged one's place.
void repairSqlite(const QString &file, RepairResult &result);

} // namespace bw
