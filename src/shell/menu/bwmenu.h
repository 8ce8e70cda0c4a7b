#pragma once

class QMainWindow;

namespace bw {

class DesktopArea;

// Builds the main window's menu bar: File, Tools, Window and Help.
void bwmenu(QMainWindow *window, DesktopArea *desktop);

// File > Exit: closes every open window, the toolbar last, which ends the
// event loop.
void closeallforms();

} // namespace bw
