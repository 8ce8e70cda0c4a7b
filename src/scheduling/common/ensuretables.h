#pragma once

#include <QStringList>

namespace bw {

class Store;

// Creates the tables of the list that the store does not have yet, so that
// a screen's queries can read tables it has not opened. False when one
// could not be created.
bool ensuretables(Store *store, const QStringList &tables);

} // namespace bw
