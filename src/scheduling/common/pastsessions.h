#pragma once

namespace bw::pastsessions {

// The setting PASTSESSIONS of section BRINDLE, shared by the sessions list
// and the calendar: "1" shows past sessions too; anything else, or no key,
// shows only upcoming ones.
bool shown();
// Writes "1" when past sessions are shown and "0" when they are not.
void setShown(bool shown);

} // namespace bw::pastsessions
