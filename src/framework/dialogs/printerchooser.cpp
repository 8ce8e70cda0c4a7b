/*
 * Passes printer requests on to the chooser in the slot, which falls back to the built-in scripted
 * one while none is installed.
 */
#include "printerchooser.h"

#include "scriptedprinterchooser.h"
#include "serviceslot.h"

namespace bw::printdialog {

namespace {
ServiceSlot<PrinterChooser, ScriptedPrinterChooser> &slot()
{
    // Constructed on the first call, whichever function makes it.
    static ServiceSlot<PrinterChooser, ScriptedPrinterChooser> instance;
    return instance;
}
} // namespace

void install(PrinterChooser *chooser)
{
    slot().install(chooser);
}

PrinterChooser *installed()
{
    return slot().installed();
}

PrinterChooser &current()
{
    return slot().current();
}

bool chooseprinter(QPrinter &printer, const QString &caption)
{
    return current().choose(printer, caption);
}

} // namespace bw::printdialog
