#pragma once

namespace bw {

// Gives the launcher the clients screen frmclients.
void registerclientscreens();

} // namespace bw
