#include "txtbase.h"

#include <QFocusEvent>
#include <QTimer>

namespace bw {

txtbase::txtbase(QWidget *parent) : QLineEdit(parent) {}

void txtbase::setinputmask(const InputMask &mask)
{
    const QString value = maskedvalue();
    m_mask = mask;
    showvalue(value);
}

void txtbase::showvalue(const QString &stored)
{
    m_unmasked = !m_mask.fits(stored);
    const QString wanted = m_unmasked ? QString() : m_mask.lineEditMask();
    if (inputMask() != wanted)
        setInputMask(wanted);
    setText(m_unmasked ? stored : m_mask.displayText(stored));
}

QString txtbase::shownText() const
{
    return inputMask().isEmpty() ? text() : displayText();
}

QString txtbase::maskedvalue() const
{
    if (m_unmasked || m_mask.isFree())
        return text();
    return m_mask.storedValue(shownText());
}

void txtbase::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A mouse press that gave the focus places the cursor after this event,
    // so the selection is made once it has been handled.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void txtbase::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Switching to another window or opening a menu is not leaving the box.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (!validateentry())
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

} // namespace bw
