#pragma once

#include <QString>

#include <functional>

class QPrinter;

namespace bw::output {

// What report output asks of the rest of the program. The defaults use the
// shell open, the dialog service and the main toolbar; the shell may
// replace any of them.
struct OutputHooks {
    // Opens a written file in its associated program; false when it could
    // not be started. Default: shellexec.
    std::function<bool(const QString &path)> openFile;
    // Asks for a file to write, starting in the current folder, with the
    // prompt "File name:" and the given default extension; empty when
    // cancelled. Default: the dialog service's file-save dialog.
    std::function<QString(const QString &defaultSuffix)> askSaveFileName;
    // Disables every toolbar button but Exit, and enables them again.
    // Default: those of otoolbar, when there is one.
    std::function<void()> disableToolbar;
    std::function<void()> enableToolbar;
    // Lets the user pick and set up the printer; false when cancelled.
    // Default: the dialog service's printer dialog.
    std::function<bool(QPrinter &printer)> choosePrinter;
    // Long output shows a progress note with Cancel; jobs without a
    // window turn it off.
    bool showProgress = true;
};

OutputHooks &hooks();
// The defaults, for tests that changed a hook.
void resetHooks();

} // namespace bw::output
