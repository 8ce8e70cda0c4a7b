#include "txtbase.h"

#include "framework/base/displaymode.h"
#include "framework/binding/fieldbinding.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace bw {

namespace {
// The box taking the focus back after a refusal: the box that loses the
// focus to it is not checked then, or two refusing boxes would pull the
// focus back and forth.
QPointer<txtbase> g_reclaiming;
} // namespace

txtbase::txtbase(QWidget *parent) : QLineEdit(parent) {}

QString txtbase::controlsource() const
{
    return FieldBinding::controlsource(this);
}

void txtbase::refreshself()
{
    displaymode::applytext(this, m_cobjmode, true);
}

void txtbase::setControlsource(const QString &source)
{
    FieldBinding::bind(this, source);
}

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

void txtbase::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !validateentry()) {
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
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
    if (g_reclaiming && g_reclaiming != this)
        return;
    if (!validateentry()) {
        QTimer::singleShot(0, this, [this] {
            g_reclaiming = this;
            setFocus(Qt::OtherFocusReason);
            g_reclaiming = nullptr;
        });
    }
}

} // namespace bw
