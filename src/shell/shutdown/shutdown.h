#pragma once

class QWidget;

namespace bw {

// The shutdown procedure, run when the user closes the main window or the
// desktop session or a termination signal ends the program.

// Saves the main window's position to SCREENPOS of section "BRINDLE", with
// a settings object of its own when none exists, then runs onshutdown().
void brw_onshutdown(QWidget *mainWindow);

// Rolls back open transactions and discards pending buffered changes of
// every screen, without a question, and releases the screens: at once
// outside an event loop; within one, the windows waiting for the user are
// hidden and the screens deleted once the loops have returned.
void onshutdown();

} // namespace bw
