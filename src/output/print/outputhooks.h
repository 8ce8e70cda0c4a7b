#pragma once

#include <QString>

#include <functional>

class QPrinter;

namespace bw::output {

// What report output asks of the layers above it. The shell replaces the
// defaults at start-up (its shell open, the toolbar of the main window).
struct OutputHooks {
    // Opens a written file in its associated program; false when it could
    // not be started. Default: the desktop's handler for the file.
    std::function<bool(const QString &path)> openFile;
    // Asks for a file to write, starting in the current folder, with the
    // prompt "File name:" and the given default extension; empty when
    // cancelled. Default: the toolkit's file-save dialog.
    std::function<QString(const QString &defaultSuffix)> askSaveFileName;
    // Disables every toolbar button but Exit, and enables them again.
    std::function<void()> disableToolbar;
    std::function<void()> enableToolbar;
    // Lets the user pick and set up the printer; false when cancelled.
    // Default: the toolkit's printer dialog.
    std::function<bool(QPrinter &printer)> choosePrinter;
};

OutputHooks &hooks();
// The defaults, for tests that changed a hook.
void resetHooks();

} // namespace bw::output
