#pragma once

#include <QString>
#include <QVariant>

namespace bw {

class Cursor;

// Read access to one row of a cursor, for filters.
class RowView {
public:
    RowView(const Cursor &cursor, int position) : m_cursor(cursor), m_position(position) {}
    QVariant value(int field) const;
    QVariant value(const QString &field) const;
    int recno() const;
    bool isDeleted() const;

private:
    const Cursor &m_cursor;
    int m_position;
};

} // namespace bw
