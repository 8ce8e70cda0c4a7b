#include "printerchooser.h"

#include "scriptedprinterchooser.h"

namespace bw::printdialog {

namespace {
PrinterChooser *g_chooser = nullptr;

ScriptedPrinterChooser &builtin()
{
    static ScriptedPrinterChooser instance;
    return instance;
}
} // namespace

void install(PrinterChooser *chooser)
{
    g_chooser = chooser;
}

PrinterChooser *installed()
{
    return g_chooser;
}

PrinterChooser &current()
{
    return g_chooser ? *g_chooser : builtin();
}

bool chooseprinter(QPrinter &printer, const QString &caption)
{
    return current().choose(printer, caption);
}

} // namespace bw::printdialog
