#pragma once

namespace bw {

// Makes "frmsessions" and "frmcalendar" known to the launcher.
void registerschedulingscreens();

} // namespace bw
