#pragma once

namespace bw {

class DataSession;

// Drops every pending change of a screen's open tables and working copies,
// as closing the screen does.
void discardpending(DataSession &ds);

} // namespace bw
