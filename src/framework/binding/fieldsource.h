#pragma once

#include <QString>
#include <QVariant>

namespace bw {

class Cursor;
class DataSession;

// A control source "table.field": the table part is what comes before the
// last dot, the field part what follows it. Without a dot the whole text is
// the field, read from the selected table.
class FieldSource {
public:
    FieldSource() = default;
    explicit FieldSource(const QString &source);

    bool isEmpty() const { return m_field.isEmpty() && m_table.isEmpty(); }
    bool hasTable() const { return !m_table.isEmpty(); }
    bool hasField() const { return !m_field.isEmpty(); }
    QString table() const { return m_table; }
    QString field() const { return m_field; }
    QString text() const;

    // The open cursor of the table part (the selected one without it).
    Cursor *cursor(const DataSession *session) const;
    // Whether that cursor has a current row; false when it is not open.
    bool hasRow(const DataSession *session) const;
    // The buffered value of the field in the current row; invalid when the
    // table is not open, has no current row or lacks the field.
    QVariant value(const DataSession *session) const;
    // Writes the buffered value; false when there is no row to take it or
    // the value does not fit the field.
    bool setValue(DataSession *session, const QVariant &value) const;

private:
    QString m_table;
    QString m_field;
};

} // namespace bw
