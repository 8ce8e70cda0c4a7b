/*
 * Supplies the program-wide set of callbacks through which report output reaches the shell,
 * dialogs and toolbar. Callers use or replace members through the reference that hooks returns.
 */
#include "output/print/outputhooks.h"

#include "framework/app/appvalues.h"
#include "framework/dialogs/filechooser.h"
#include "framework/dialogs/printerchooser.h"
#include "framework/shellopen/shellexec.h"
#include "framework/toolbar/xtbr.h"

#include <QCoreApplication>
#include <QDir>

namespace bw::output {

namespace {

OutputHooks defaults()
{
    OutputHooks h;
    // Results above 32 count as success, as with ShellExecute on Windows.
    h.openFile = [](const QString &path) { return shellexec(path) > 32; };
    h.askSaveFileName = [](const QString &suffix) {
        const QString filter = suffix == QLatin1String("xls")
                                   ? QCoreApplication::translate("bw::outputhooks", "Excel workbooks (*.xls);;All files (*)")
                                   : QCoreApplication::translate("bw::outputhooks", "PDF files (*.pdf);;All files (*)");
        return filedialog::getsavefile(QCoreApplication::translate("bw::outputhooks", "Save As"), QDir::currentPath(), filter);
    };
    h.disableToolbar = [] {
        // The toolbar is looked up at each call, and without one the hook does nothing.
        if (xtbr *toolbar = app::otoolbar())
            toolbar->disablebuttons();
    };
    h.enableToolbar = [] {
        if (xtbr *toolbar = app::otoolbar())
            toolbar->enablebuttons();
    };
    h.choosePrinter = [](QPrinter &printer) { return printdialog::chooseprinter(printer, QStringLiteral("Print")); };
    return h;
}

} // namespace

OutputHooks &hooks()
{
    // Built on the first call and shared from then on.
    static OutputHooks current = defaults();
    return current;
}

void resetHooks()
{
    // Assigns into the same object, so references already taken stay valid and showProgress is on
    // again.
    hooks() = defaults();
}

} // namespace bw::output
