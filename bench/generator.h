#pragma once

#include "data/store/storesettings.h"

#include <QList>
#include <QPair>
#include <QString>

namespace bw {
class Store;
}

namespace bench {

struct Size {
    int clients, sessions, timeEntries, invoices, lines;
};
constexpr Size Realistic{2000, 20000, 40000, 10000, 30000};
constexpr Size Large{20000, 200000, 400000, 100000, 300000};

// Fills an empty store with studio data of that size (same seed, same data).
bool generate(bw::Store &store, const Size &size, QString *error);

// The backends to measure: SQLite in `folder`, and PostgreSQL when
// BW_BENCH_PG names an empty database (said on standard output otherwise).
QList<QPair<QString, bw::StoreSettings>> backends(const QString &folder);

} // namespace bench
