#pragma once

#include "repairresult.h"

#include <QDateTime>

namespace bw::tablerepair {

// Copies `file` (and its memo file or journal) to the dated backup
// {stem}{yyyymmdd}{hhmmss} beside it, then rebuilds what can be read into
// a fresh file in its place: a .dbf table record by record, anything else
// as an SQLite database. Without a backup, or while another copy has the
// file open (an SQLite database: its usage lock; a table: any lock on the
// file), nothing is touched.
RepairResult repair(const QString &file, const QDateTime &when);

} // namespace bw::tablerepair
