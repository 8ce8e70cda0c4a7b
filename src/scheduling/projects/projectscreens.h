#pragma once

namespace bw {

// Makes the projects screen frmprojects and the track sheet frmtrksheet
// known to the launcher.
void registerprojectscreens();

} // namespace bw
