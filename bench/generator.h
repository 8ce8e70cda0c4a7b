#pragma once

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

} // namespace bench
