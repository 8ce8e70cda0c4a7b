#pragma once

#include <QString>

#include <functional>

namespace bw {

// Menu commands that other parts of the program provide (backup,
// maintenance, e-mail settings, report designer, help): they register a
// function by name; the menu runs it. A command nobody registered is
// refused with the launcher's error message.
namespace actionhooks {
void add(const QString &name, std::function<void()> action);
void remove(const QString &name);
bool has(const QString &name);
// Runs the command; false when none is registered.
bool run(const QString &name);
} // namespace actionhooks

} // namespace bw
