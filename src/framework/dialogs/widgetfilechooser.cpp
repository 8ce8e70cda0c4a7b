/*
 * Runs Qt's static file dialogs for the request; the path serves as starting folder or suggested
 * file, and cancelling gives an empty string.
 */
#include "widgetfilechooser.h"

#include <QApplication>
#include <QFileDialog>

namespace bw {

QString WidgetFileChooser::choose(const FileRequest &request)
{
    QWidget *owner = QApplication::activeWindow();
    if (request.kind == FileRequest::Kind::Save)
        return QFileDialog::getSaveFileName(owner, request.caption, request.path, request.filter);
    return QFileDialog::getOpenFileName(owner, request.caption, request.path, request.filter);
}

} // namespace bw
