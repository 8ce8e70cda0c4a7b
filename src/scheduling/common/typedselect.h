#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace bw {

class Store;

// Rows of one table's fields, each with that table's own field type
// (several tables share names of different types: start_dte is a date in
// project and a date-time in sess_time).
// `where` may hold positional ? parameters; empty `fields` means all.
QList<QVariantList> typedselect(Store &store, const QString &table, QStringList fields, const QString &where,
                                const QVariantList &params, bool *ok = nullptr);

} // namespace bw
