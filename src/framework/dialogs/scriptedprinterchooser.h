#pragma once

#include "printerchooser.h"
#include "serviceslot.h"

#include <QList>
#include <QStringList>

namespace bw {

// Answers printer dialogs from a queue (true: print, false: cancel); with an
// empty queue it prints, as the dialog's default button does. The printer
// is left as it was given. Keeps every caption asked.
class ScriptedPrinterChooser : public PrinterChooser {
public:
    bool choose(QPrinter &printer, const QString &caption) override;

    void queue(bool accept) { m_answers.append(accept); }
    const QStringList &asked() const { return m_asked; }

private:
    QList<bool> m_answers;
    QStringList m_asked;
};

// Installs a scripted chooser for the lifetime of the object.
using ScopedScriptedPrinterChooser =
    ScopedService<ScriptedPrinterChooser, PrinterChooser, &printdialog::install, &printdialog::installed>;

} // namespace bw
