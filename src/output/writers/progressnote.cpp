/*
 * Wraps a modal QProgressDialog for long work, which calls step() to move the bar and to learn
 * whether it should go on. Without a QApplication no dialog is made, and step() then returns true
 * throughout.
 */
#include "output/writers/progressnote.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>

namespace bw::output {

namespace {
// Becomes null by itself when the dialog is destroyed. Only the latest note is remembered; ending
// it does not bring back an earlier one.
QPointer<QProgressDialog> shown;
}

ProgressNote::ProgressNote(const QString &text, int showAfterMs)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // A range of 0 to 0 makes a busy bar until step() brings a total.
    m_dialog = std::make_unique<QProgressDialog>(text, QStringLiteral("Cancel"), 0, 0, QApplication::activeWindow());
    m_dialog->setObjectName(QStringLiteral("progressnote"));
    m_dialog->setWindowTitle(QApplication::applicationName().isEmpty() ? QStringLiteral("Brindlework")
                                                                         : QApplication::applicationName());
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(showAfterMs);
    // Reaching the maximum would otherwise reset and hide the dialog while the work may still go
    // on.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    if (showAfterMs == 0)
        m_dialog->show();
    shown = m_dialog.get();
}

ProgressNote::~ProgressNote()
{
    if (m_dialog)
        m_dialog->close();
}

bool ProgressNote::step(int done, int total)
{
    if (!m_dialog)
        return true;
    if (m_dialog->maximum() != total)
        m_dialog->setMaximum(total);
    // A modal progress dialog handles pending events in setValue once it
    // shows, not before, so no other window takes input meanwhile.
    if (total > 0)
        m_dialog->setValue(std::min(done, total));
    return !m_dialog->wasCanceled();
}

void ProgressNote::setText(const QString &text)
{
    if (m_dialog)
        m_dialog->setLabelText(text);
}

bool ProgressNote::wasCancelled() const
{
    return m_dialog && m_dialog->wasCanceled();
}

void ProgressNote::onCancel(std::function<void()> cancelled)
{
    if (!m_dialog)
        return;
    QProgressDialog *dialog = m_dialog.get();
    // With the dialog as context, the connection ends together with it.
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [dialog, cancelled = std::move(cancelled)] {
        cancelled();
        // Cancel hides the dialog; it stays up, and other windows blocked,
        // until the work has really stopped.
        dialog->show();
    });
}

std::function<bool(int, int)> ProgressNote::reporter()
{
    // The callback holds this, so the note must outlive it.
    return [this](int done, int total) { return step(done, total); };
}

QProgressDialog *ProgressNote::current()
{
    return shown.data();
}

} // namespace bw::output
