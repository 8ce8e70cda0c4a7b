/*
 * Shows a cancellable progress dialog and hands the page writer a callback that updates it and
 * returns false to stop. The callback refers to this object, which must outlive it.
 */
#include "output/print/progressnote.h"

#include "output/print/outputhooks.h"

#include <QApplication>
#include <QProgressDialog>

namespace bw::output {

ProgressNote::ProgressNote(const QString &label)
{
    if (!hooks().showProgress)
        return;
    // Minimum and maximum 0 show a busy bar until the page total is known.
    m_dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("Cancel"), 0, 0, QApplication::activeWindow());
    m_dialog->setObjectName(QStringLiteral("progressnote"));
    m_dialog->setWindowTitle(QStringLiteral("Report"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(800);
    // Without these two settings the dialog would reset and hide on reaching its maximum.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
}

ProgressNote::~ProgressNote() = default;

PageProgress ProgressNote::callback()
{
    return [this](int done, int pages) {
        if (m_dialog) {
            // A total of 0 means layout is still running: (3, 0) shows page 3 being laid out, (3,
            // 8) page 3 of 8.
            if (pages == 0) {
                m_dialog->setMaximum(0);
                m_dialog->setLabelText(QStringLiteral("Laying out page %1...").arg(done));
            } else {
                m_dialog->setMaximum(pages);
                m_dialog->setValue(done);
                m_dialog->setLabelText(QStringLiteral("Page %1 of %2").arg(done).arg(pages));
            }
            // Lets a click on Cancel arrive while the writer keeps this thread busy.
            QApplication::processEvents();
            if (m_dialog->wasCanceled())
                m_cancelled = true;
        }
        return !m_cancelled;
    };
}

} // namespace bw::output
