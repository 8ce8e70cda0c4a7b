/*
 * Presents a cursor's rows to Qt views. The model holds only column definitions and a row count;
 * values are fetched through each column's source function on request. Cursor signals become model
 * resets or row repaints, and the row count changes only inside a reset, so views and model agree
 * on it. Edits go the other way: setData() makes the row current in the cursor and writes the
 * field there, relying on the cursor's signals for the repaint.
 */
#include "cursormodel.h"

#include "framework/binding/controlvalue.h"

#include "data/cursor/cursor.h"

namespace bw {

CursorModel::CursorModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void CursorModel::setcursor(Cursor *cursor)
{
    beginResetModel();
    // Stops the old cursor's signals from reaching this model, and avoids double connections when
    // the same cursor is set again.
    if (m_cursor)
        disconnect(m_cursor, nullptr, this, nullptr);
    m_cursor = cursor;
    if (cursor) {
        connect(cursor, &Cursor::rowsReset, this, &CursorModel::reset);
        connect(cursor, &Cursor::rowUpdated, this, &CursorModel::rowchanged);
        connect(cursor, &Cursor::valueChanged, this, &CursorModel::currentchanged);
        // QObject clears guarded pointers before it emits destroyed, so reset() finds no cursor
        // here and leaves zero rows.
        connect(cursor, &QObject::destroyed, this, [this] { reset(); });
    }
    m_rows = cursor ? cursor->count() : 0;
    endResetModel();
}

void CursorModel::reset()
{
    beginResetModel();
    m_rows = m_cursor ? m_cursor->count() : 0;
    endResetModel();
}

void CursorModel::rowchanged(int recno)
{
    if (!m_cursor)
        return;
    const int row = m_cursor->indexOfRecno(recno);
    // Skips a record that is not among the rows the views know of. The column test matters too:
    // without columns the last index would be -1.
    if (row >= 0 && row < m_rows && !m_columns.empty())
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void CursorModel::currentchanged()
{
    if (!m_cursor)
        return;
    // The change is taken to be in the cursor's current row.
    const int row = m_cursor->index();
    if (row >= 0 && row < m_rows && !m_columns.empty())
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void CursorModel::setcolumncount(int count)
{
    count = qMax(0, count);
    if (count == int(m_columns.size()))
        return;
    beginResetModel();
    // Columns below the new count keep their settings; added ones have no source and stay blank
    // until setsource() is called.
    m_columns.resize(size_t(count));
    endResetModel();
}

void CursorModel::setcaption(int column, const QString &caption)
{
    if (column < 0 || column >= int(m_columns.size()))
        return;
    m_columns[size_t(column)].caption = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString CursorModel::caption(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)].caption : QString();
}

void CursorModel::setsource(int column, ColumnFunction source, int field)
{
    if (column < 0 || column >= int(m_columns.size()))
        return;
    m_columns[size_t(column)].source = std::move(source);
    m_columns[size_t(column)].field = field;
    if (m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column));
}

int CursorModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has zero rows.
    return parent.isValid() ? 0 : m_rows;
}

int CursorModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

void CursorModel::setwritable(int column, bool writable)
{
    if (column >= 0 && column < int(m_columns.size()))
        m_columns[size_t(column)].writable = writable;
}

bool CursorModel::iswritable(int column) const
{
    // The mark alone is not enough: a column without a cursor field, such as a computed one, has
    // nowhere to store what is typed.
    return column >= 0 && column < int(m_columns.size()) && m_columns[size_t(column)].writable
        && m_columns[size_t(column)].field >= 0;
}

bool CursorModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Checks the row against the cursor's live count, since m_rows can lag behind until the next
    // reset.
    if (role != Qt::EditRole || !m_cursor || !index.isValid() || !iswritable(index.column())
        || index.row() >= m_cursor->count())
        return false;
    // The typed cell's row becomes the current row, which takes the value.
    if (m_cursor->index() != index.row() && !m_cursor->goIndex(index.row()))
        return false;
    // The cursor tells the change for the whole row, which leaves an open
    // editor alone.
    return m_cursor->setValue(m_columns[size_t(index.column())].field, value);
}

QVariant CursorModel::data(const QModelIndex &index, int role) const
{
    // An editor starts from the field's stored value rather than the painted text, and setData()
    // writes back to that same field.
    if (role == Qt::EditRole && m_cursor && index.isValid() && iswritable(index.column())
        && index.row() < m_cursor->count())
        return m_cursor->valueAt(index.row(), m_columns[size_t(index.column())].field);
    if (role != Qt::DisplayRole || !m_cursor || !index.isValid())
        return QVariant();
    const int row = index.row();
    const auto &column = m_columns[size_t(index.column())];
    // The cursor may have shrunk before its reset reached the view.
    if (!column.source || row >= m_cursor->count())
        return QVariant();
    return text(column.source(*m_cursor, row));
}

QVariant CursorModel::value(int row, int column) const
{
    // Callers pass plain numbers here, so each bound is checked; out of range gives an invalid
    // value, as does a column without a source.
    if (!m_cursor || column < 0 || size_t(column) >= m_columns.size() || row < 0 || row >= m_cursor->count())
        return QVariant();
    const auto &source = m_columns[size_t(column)].source;
    return source ? source(*m_cursor, row) : QVariant();
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return caption(section);
}

Qt::ItemFlags CursorModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return iswritable(index.column()) ? flags | Qt::ItemIsEditable : flags;
}

QString CursorModel::text(const QVariant &value)
{
    // Handled before the general conversion, so that Booleans read Yes or No.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    return controlvalue::text(value);
}

} // namespace bw
