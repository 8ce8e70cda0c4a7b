#pragma once

#include "data/store/storedrow.h"

#include <functional>

namespace bw {

class Store;
struct TableDef;

// Every stored row of `def`, deleted ones included, in identity order, read
// a page at a time so that a large table is never held whole. False when a
// page could not be read (the store's lastError() says why).
bool eachStoredRow(Store &store, const TableDef &def, const std::function<void(StoredRow &&)> &sink);

} // namespace bw
