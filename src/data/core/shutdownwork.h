#pragma once

#include <functional>

namespace bw {

// Work that the shutdown procedure does on every private set of open
// tables: roll back open transactions, discard pending buffered changes.
// The data layer registers it; the shutdown procedure runs it without a
// question to the user.
namespace shutdownwork {
// Returns an id for remove().
int add(std::function<void()> work);
void remove(int id);
// Runs every registered piece of work, newest first.
void runAll();
} // namespace shutdownwork

} // namespace bw
