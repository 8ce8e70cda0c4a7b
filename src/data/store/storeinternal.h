#pragma once

#include <QString>

// Names and limits the parts of Store share.
namespace bw::storeinternal {

// The bookkeeping columns of every stored table.
inline const QString kRowId = QStringLiteral("bw_rowid");
inline const QString kVersion = QStringLiteral("bw_rowver");
inline const QString kDeleted = QStringLiteral("bw_deleted");
// A write meeting another copy's lock is tried this many times.
constexpr int kBusyAttempts = 3;

} // namespace bw::storeinternal
