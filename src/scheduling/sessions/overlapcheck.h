#pragma once

#include "sessionspan.h"

#include <optional>

namespace bw {

class Store;

namespace overlapcheck {

// How many days before a session's own day the check looks for earlier
// sessions that may still be running: a booking longer than this many
// days is not seen from the sessions that start after its first week.
inline constexpr int LookbackDays = 7;

// The query the check runs: sessions that are not cancelled, other than
// the given key, dated between two days (the store's index on the date
// serves it), with their client's name.
QString query();

// The earliest session that overlaps `mine` (see sessionoverlap::overlaps),
// cancelled sessions and `mine` itself left out. Empty when there is none
// or the store cannot be read.
std::optional<SessionSpan> firstoverlap(Store &store, const SessionSpan &mine);

// "This session overlaps {client}'s session from {start} to {end}.", with
// the program's text form of date and time; a session without a length
// shows its start twice.
QString message(const SessionSpan &other);

// Whether the warning is shown: the setting OVERLAPWARNING of the
// program's section, "0" turns it off; missing or anything else keeps it on.
bool enabled();
void setEnabled(bool on);

} // namespace overlapcheck

} // namespace bw
