#include "output/print/outputhooks.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

namespace bw::output {

namespace {

OutputHooks defaults()
{
    OutputHooks h;
    h.openFile = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    h.askSaveFileName = [](const QString &suffix) {
        QFileDialog dialog(nullptr, QString(), QDir::currentPath());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setLabelText(QFileDialog::FileName, QStringLiteral("File name:"));
        dialog.setDefaultSuffix(suffix);
        dialog.setNameFilters({QStringLiteral("*.%1").arg(suffix), QStringLiteral("*")});
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    h.disableToolbar = [] {};
    h.enableToolbar = [] {};
    h.choosePrinter = [](QPrinter &printer) {
        QPrintDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
    };
    return h;
}

} // namespace

OutputHooks &hooks()
{
    static OutputHooks current = defaults();
    return current;
}

void resetHooks()
{
    hooks() = defaults();
}

} // namespace bw::output
