#pragma once

#include "printerchooser.h"

namespace bw {

// The running program's printer dialog, owned by the active window.
class WidgetPrinterChooser : public PrinterChooser {
public:
    bool choose(QPrinter &printer, const QString &caption) override;
};

} // namespace bw
