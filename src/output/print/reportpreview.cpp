#include "output/print/reportpreview.h"

#include "output/engine/pagesource.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace bw::output {

void showPreview(PageSource &report, const QString &title)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    setUpPage(printer);
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("reportpreview"));
    dialog.setWindowTitle(title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter *target) { printPages(report, *target, nullptr); });
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

} // namespace bw::output
