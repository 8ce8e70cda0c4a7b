#include "output/writers/pdfexport.h"

#include <QCoreApplication>
#include <QPdfWriter>
#include <QSaveFile>

namespace bw::output {

bool writePdf(PageSource &report, const QString &path, const QString &title, QString *error,
              const PageProgress &progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QCoreApplication::translate("bw::pdfexport", "%1 could not be written: %2").arg(path, file.errorString());
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(PageDpi);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Brindlework"));
        setUpPage(writer);
        if (!printPages(report, writer, error, progress)) {
            file.cancelWriting();
            return false;
        }
    }
    // The writer reports no failed write of its own; the file does.
    if (file.error() != QFileDevice::NoError || !file.commit()) {
        if (error)
            *error = QCoreApplication::translate("bw::pdfexport", "%1 could not be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace bw::output
