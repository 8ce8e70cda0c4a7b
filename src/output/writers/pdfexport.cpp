/*
 * Paints the report with PdfDocument first and falls back to Qt's writer when the painting met
 * something the document does not support. Both attempts write through a QSaveFile, so the target
 * path changes only at commit(). Painting that stops without a reason counts as cancelled, and
 * that never starts the second attempt.
 */
#include "output/writers/pdfexport.h"

#include "output/writers/pdf/pdfdocument.h"

#include <QCoreApplication>
#include <QPdfWriter>
#include <QSaveFile>

namespace bw::output {

namespace {

const QString Creator = QStringLiteral("Brindlework");

bool cannotWrite(const QString &path, const QSaveFile &file, QString *error)
{
    if (error)
        *error = QCoreApplication::translate("bw::pdfexport", "%1 could not be written: %2").arg(path, file.errorString());
    return false;
}

// Qt's own writer, for what ours cannot write: slower, it writes every
// glyph on its own.
bool writeWithQt(PageSource &report, const QString &path, const QString &title, QString *error,
                 const PageProgress &progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotWrite(path, file, error);
    {
        // The block destroys the writer before the file's error state is checked and the file
        // committed, so it can add nothing afterwards.
        QPdfWriter writer(&file);
        writer.setResolution(PageDpi);
        writer.setTitle(title);
        writer.setCreator(Creator);
        setUpPage(writer);
        if (!printPages(report, writer, error, progress)) {
            file.cancelWriting();
            return false;
        }
    }
    // The writer reports no failed write of its own; the file does.
    if (file.error() != QFileDevice::NoError || !file.commit())
        return cannotWrite(path, file, error);
    return true;
}

} // namespace

bool writePdf(PageSource &report, const QString &path, const QString &title, QString *error,
              const PageProgress &progress)
{
    {
        // The block also ends this save file before writeWithQt() opens another for the same path.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return cannotWrite(path, file, error);
        PdfDocument document(&file, reportPageLayout(), PageDpi);
        QString why;
        const bool painted = paintPages(report, document, [&document] { return document.newPage(); }, &why, progress);
        const bool cancelled = !painted && why.isEmpty();
        // Unsupported content is looked at before a failure, so a run that failed without being
        // cancelled still gets its second try.
        if (document.unsupported().isEmpty() || cancelled) {
            if (!painted) {
                // A page refused because a write failed says so.
                if (!cancelled && file.error() != QFileDevice::NoError) {
                    cannotWrite(path, file, error);
                    file.cancelWriting();
                    return false;
                }
                file.cancelWriting();
                if (error)
                    *error = why;
                return false;
            }
            // The order matters: finish() comes first, then the check for failed writes, and only
            // then does the file replace the old one.
            if (!document.finish(title, Creator) || file.error() != QFileDevice::NoError || !file.commit())
                return cannotWrite(path, file, error);
            return true;
        }
        file.cancelWriting();
    }
    return writeWithQt(report, path, title, error, progress);
}

} // namespace bw::output
