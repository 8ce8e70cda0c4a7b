#include "output/writers/progressnote.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>

namespace bw::output {

namespace {
QPointer<QProgressDialog> shown;
}

ProgressNote::ProgressNote(const QString &text)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    m_dialog = std::make_unique<QProgressDialog>(text, QStringLiteral("Cancel"), 0, 0, QApplication::activeWindow());
    m_dialog->setObjectName(QStringLiteral("progressnote"));
    m_dialog->setWindowTitle(QApplication::applicationName().isEmpty() ? QStringLiteral("Brindlework")
                                                                         : QApplication::applicationName());
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(400);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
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
    // A modal progress dialog handles pending events when its value changes.
    m_dialog->setValue(total > 0 ? std::min(done, total) : (m_dialog->value() + 1) % 100);
    QCoreApplication::processEvents();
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
    if (m_dialog)
        QObject::connect(m_dialog.get(), &QProgressDialog::canceled, m_dialog.get(), std::move(cancelled));
}

std::function<bool(int, int)> ProgressNote::reporter()
{
    return [this](int done, int total) { return step(done, total); };
}

QProgressDialog *ProgressNote::current()
{
    return shown.data();
}

} // namespace bw::output
