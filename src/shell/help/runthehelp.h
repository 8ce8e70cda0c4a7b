#pragma once

#include <QString>
#include <QStringList>

namespace bw {

class frmhelp;

// Opens the help window at the table of contents, owned by the window that
// has the keyboard focus. A missing help file or no focused window is told
// and nothing else happens.
void runthehelp();
// Opens the page of the guide that describes the active screen; the
// contents when the guide has none for it.
void screenhelp();

namespace help {
// The open help window, or nullptr.
frmhelp *window();
// Names of the windows around the keyboard focus, innermost first: the
// focused widget's windows and, in the main window, its active screen.
QStringList activescreens();
// Registers the Help menu's commands and the About screen.
void registerhelp();
} // namespace help

} // namespace bw
