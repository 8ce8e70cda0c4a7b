/*
 * Runs a modal QPrintDialog directly on the caller's QPrinter; an empty caption leaves the
 * dialog's own title in place.
 */
#include "widgetprinterchooser.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace bw {

bool WidgetPrinterChooser::choose(QPrinter &printer, const QString &caption)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace bw
