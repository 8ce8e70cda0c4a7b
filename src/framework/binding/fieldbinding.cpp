/*
 * Carries values both ways between one control and one field of the current row. read() puts the
 * buffered value into the control; changes come back through write(), and a line edit's completed
 * entry through finish(), both ending in store(). The session and cursor are looked up afresh on
 * each call, so a binding can be made before its table is open.
 */
#include "fieldbinding.h"

#include "controlcaption.h"
#include "controlvalue.h"
#include "returnfocus.h"
#include "sessionowner.h"

#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/values/fieldvalue.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace bw {

FieldBinding::FieldBinding(QWidget *control, const QString &source)
    : QObject(control), m_control(control), m_source(source)
{
    setObjectName(QStringLiteral("bw_binding"));
    controlvalue::onchange(control, this, "write()");
    // Other controls are connected to write() alone, so a value of theirs that the field does not
    // take is dropped without a message.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        connect(edit, &QLineEdit::editingFinished, this, &FieldBinding::finish);
}

FieldBinding *FieldBinding::bind(QWidget *control, const QString &source)
{
    if (!control)
        return nullptr;
    // The old binding goes before the source is checked, which is how an empty source unbinds. For
    // an unbound control this deletes a null pointer, which does nothing.
    delete of(control);
    if (source.trimmed().isEmpty())
        return nullptr;
    return new FieldBinding(control, source);
}

FieldBinding *FieldBinding::of(const QWidget *control)
{
    return control ? control->findChild<FieldBinding *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString FieldBinding::controlsource(const QWidget *control)
{
    const FieldBinding *b = of(control);
    return b ? b->m_source.text() : QString();
}

DataSession *FieldBinding::session() const
{
    return sessionOf(m_control);
}

void FieldBinding::read()
{
    if (!m_control)
        return;
    // Setting the control can emit its change signal and so call write(); the flag makes store()
    // return at once instead of writing the value back.
    m_reading = true;
    controlvalue::set(m_control, m_source.value(session()));
    m_reading = false;
}

void FieldBinding::write()
{
    store(false);
}

void FieldBinding::finish()
{
    store(true);
}

void FieldBinding::store(bool final)
{
    if (m_reading || !m_control)
        return;
    DataSession *ds = session();
    Cursor *c = m_source.cursor(ds);
    if (!c || !c->hasRow())
        return;
    const int field = c->fieldIndex(m_source.field());
    if (field < 0)
        return;
    const QVariant shown = controlvalue::get(m_control);
    bool ok = true;
    const QVariant normal = fieldvalue::normalize(c->field(field), shown, &ok);
    const bool takes = ok && fieldvalue::fits(c->field(field), normal);
    // Only a real change makes the row pending.
    if (takes && fieldvalue::equal(c->field(field), normal, c->value(field)))
        return;
    // Half-typed text ("12.", or a number still too long) waits for the end
    // of the entry.
    if (!takes && !final)
        return;
    if (!takes) {
        // Told by the name the user sees beside the box, then back to it.
        QString caption = controlcaption(m_control);
        if (caption.isEmpty())
            caption = c->field(field).name.toUpper();
        prompt::messagebox(fieldvalue::refusal(c->field(field), shown, caption), QCoreApplication::translate("bw::fieldbinding", "Invalid Value"),
                           Icon::Stop, Buttons::Ok);
        // The refused entry never reached the buffer, so this puts the field's last accepted value
        // back on screen before the focus returns.
        read();
        returnfocus(m_control);
        return;
    }
    // The cursor gets the value as shown; the normalized one serves only the checks above. If the
    // cursor refuses it, the control goes back to the buffered value.
    if (!c->setValue(field, shown))
        read();
}

bool FieldBinding::fielddef(Field *out) const
{
    const Cursor *c = m_source.cursor(session());
    const int field = c ? c->fieldIndex(m_source.field()) : -1;
    if (field < 0)
        return false;
    *out = c->field(field);
    return true;
}

} // namespace bw
