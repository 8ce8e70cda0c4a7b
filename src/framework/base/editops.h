#pragma once

#include <QString>

#include <functional>

namespace bw {

class Cursor;
class DataSession;

// The add, save, revert, delete and change-check steps that editing pages
// and plain forms share, on one alias of a screen's open tables.
namespace editops {

// The open cursor of `alias`; nullptr, with the failure reported, when it
// is not open.
Cursor *opencursor(DataSession *ds, const QString &alias);
// Selects the alias and appends a row with the table's defaults.
bool appendrow(DataSession *ds, const QString &alias);
// Commits the current row through the conflict-resolving commit.
bool commitrow(DataSession *ds, const QString &alias);
// Drops the pending changes of the current row (an appended row goes).
void revertrow(DataSession *ds, const QString &alias);
// Asks, marks the current row deleted and commits it; takes the deletion
// back when the commit fails, moves on when it succeeds; then `refresh`.
// Nothing at all happens when the table has no current row.
void deleterow(DataSession *ds, const QString &alias, const std::function<void()> &refresh);
// The change check over a comma-separated list of aliases: at the first
// with pending rows asks once, saves (Yes) or reverts (No). False when the
// save failed.
bool checkforchanges(DataSession *ds, const QString &aliases, const std::function<bool()> &save,
                     const std::function<void()> &revert);
// "Please enter a value for all Mandatory (highlighted) fields."
void requiredmessage();

} // namespace editops
} // namespace bw
