#pragma once

#include <QString>

class QPrinter;

namespace bw {

// Every printer dialog goes through one chooser, so tests can answer in advance.
class PrinterChooser {
public:
    virtual ~PrinterChooser() = default;
    // Lets the user set up the printer; false when the user cancelled.
    virtual bool choose(QPrinter &printer, const QString &caption) = 0;
};

namespace printdialog {
// Installs the chooser used from now on (not owned); nullptr restores the
// built-in scripted one.
void install(PrinterChooser *chooser);
PrinterChooser *installed();
PrinterChooser &current();

bool chooseprinter(QPrinter &printer, const QString &caption = QString());
} // namespace printdialog

} // namespace bw
