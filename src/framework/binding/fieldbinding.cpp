#include "fieldbinding.h"

#include "controlvalue.h"
#include "sessionowner.h"

#include "data/cursor/cursor.h"
#include "data/values/fieldvalue.h"

#include <QLabel>
#include <QLineEdit>

namespace bw {

namespace {
// The text of the label that names a control ("Est. Duration:" gives
// "Est. Duration"); empty when no label names it.
QString captionOf(const QWidget *control)
{
    for (const QLabel *label : control->window()->findChildren<QLabel *>()) {
        if (label->buddy() != control)
            continue;
        QString text = label->text().remove(QLatin1Char('&')).trimmed();
        if (text.endsWith(QLatin1Char(':')))
            text.chop(1);
        return text.trimmed();
    }
    return QString();
}
} // namespace

FieldBinding::FieldBinding(QWidget *control, const QString &source)
    : QObject(control), m_control(control), m_source(source)
{
    setObjectName(QStringLiteral("bw_binding"));
    controlvalue::onchange(control, this, "write()");
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        connect(edit, &QLineEdit::editingFinished, this, &FieldBinding::finish);
}

FieldBinding *FieldBinding::bind(QWidget *control, const QString &source)
{
    if (!control)
        return nullptr;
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
    // A refusal names the field as the screen's label does.
    if (!c->setValue(field, shown, takes ? QString() : captionOf(m_control)))
        read();
}

} // namespace bw
