#pragma once

#include "data/store/storesettings.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

#include <functional>

namespace bw {
class Store;
}

namespace bench {

struct Size {
    int clients, sessions, timeEntries, invoices, lines;
};
constexpr Size Realistic{2000, 20000, 40000, 10000, 30000};
constexpr Size Large{20000, 200000, 400000, 100000, 300000};

// Runs the query and reads every value of its rows once, as a plain
// program would: what the benchmarks compare their screens with. Dates are
// bound as ISO text, as both engines take them; returns the number of rows.
int plainwalk(bw::Store &store, const QString &sql, const QVariantList &params = {});

// Fills an empty store with studio data of that size (same seed, same data).
bool generate(bw::Store &store, const Size &size, QString *error);

// The backends to measure: SQLite in `folder`, and PostgreSQL when
// BW_BENCH_PG names an empty database (said on standard output otherwise).
QList<QPair<QString, bw::StoreSettings>> backends(const QString &folder);

// For each backend: its shared store opened, filled with data of that size
// (the time printed), `figures` run on it, the store closed again. 1 when
// a store cannot be opened, else 0.
int eachBackend(const QString &folder, const Size &size, const std::function<void(bw::Store &store)> &figures);

} // namespace bench
