/*
 * Long-text box that types a tab on Ctrl+Tab and leaves plain Tab to move the focus. The field
 * binding is kept by FieldBinding; refresh() goes through refreshcontrol(), which reads the field
 * and then calls back refreshself() for the display mode.
 */
#include "edtbw.h"

#include "displaymode.h"
#include "refreshcontrols.h"

#include "framework/binding/fieldbinding.h"

#include <QKeyEvent>

namespace bw {

edtbw::edtbw(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // textChanged also fires when the program sets the text, so valueChanged is not limited to
    // typing.
    connect(this, &QPlainTextEdit::textChanged, this, &edtbw::valueChanged);
    setTabChangesFocus(true);
}

bool edtbw::event(QEvent *event)
{
    const auto isCtrlTab = [event] {
        const auto *key = static_cast<const QKeyEvent *>(event);
        return key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier;
    };
    // Ctrl+Tab is the box's own, before window switching or page changes see it.
    if (event->type() == QEvent::ShortcutOverride && isCtrlTab()) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && isCtrlTab()) {
        // insertPlainText() works on a read-only box too, hence the test; the key is consumed
        // either way.
        if (!isReadOnly())
            insertPlainText(QStringLiteral("\t"));
        return true;
    }
    return QPlainTextEdit::event(event);
}

QString edtbw::controlsource() const
{
    return FieldBinding::controlsource(this);
}

void edtbw::setControlsource(const QString &source)
{
    FieldBinding::bind(this, source);
}

void edtbw::refresh()
{
    refreshcontrol(this);
}

void edtbw::refreshself()
{
    displaymode::applytext(this, m_mode, false);
}

} // namespace bw
