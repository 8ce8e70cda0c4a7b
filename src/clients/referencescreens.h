#pragma once

namespace bw {

// Makes the countries screen "frmcountries" and the studio information
// screen "frmstudioinfo" known to the launcher.
void registerreferencescreens();

} // namespace bw
