/*
 * Splits a control source into table and field once, then resolves them against a session on each
 * call. No cursor is kept, so a table opened or closed between calls needs no notice here.
 */
#include "fieldsource.h"

#include "data/session/datasession.h"

namespace bw {

FieldSource::FieldSource(const QString &source)
{
    const QString text = source.trimmed();
    // The last dot splits, so "main.orders.total" gives table "main.orders" and field "total".
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        m_field = text;
        return;
    }
    m_table = text.left(dot).trimmed();
    m_field = text.mid(dot + 1).trimmed();
}

QString FieldSource::text() const
{
    return m_table.isEmpty() ? m_field : m_table + QLatin1Char('.') + m_field;
}

Cursor *FieldSource::cursor(const DataSession *session) const
{
    if (!session)
        return nullptr;
    return m_table.isEmpty() ? session->selected() : session->cursor(m_table);
}

bool FieldSource::hasRow(const DataSession *session) const
{
    const Cursor *c = cursor(session);
    return c && c->hasRow();
}

QVariant FieldSource::value(const DataSession *session) const
{
    const Cursor *c = cursor(session);
    if (!c || !c->hasRow())
        return QVariant();
    const int field = c->fieldIndex(m_field);
    // A negative index means the cursor lacks the field, which gives an invalid value just as a
    // missing row does.
    return field < 0 ? QVariant() : c->value(field);
}

bool FieldSource::setValue(DataSession *session, const QVariant &value) const
{
    Cursor *c = cursor(session);
    if (!c || !c->hasRow())
        return false;
    const int field = c->fieldIndex(m_field);
    return field >= 0 && c->setValue(field, value);
}

} // namespace bw
