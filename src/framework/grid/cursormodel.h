#pragma once

#include "data/cursor/cursor.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>
#include <vector>

namespace bw {


// The value a column shows for the visible row `index` of a cursor.
using ColumnFunction = std::function<QVariant(const Cursor &cursor, int index)>;

// A table model straight over a cursor: row n is the cursor's visible row n
// in its active order. Nothing is copied; a cell is evaluated only when the
// view paints it, and a change of one row repaints that row alone.
class CursorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CursorModel(QObject *parent = nullptr);

    void setcursor(Cursor *cursor);
    Cursor *cursor() const { return m_cursor; }

    void setcolumncount(int count);
    void setcaption(int column, const QString &caption);
    QString caption(int column) const;
    // `field`: the cursor's field the column shows, when it shows one.
    void setsource(int column, ColumnFunction source, int field = -1);
    // A column whose cells are typed into: its field takes what is typed.
    void setwritable(int column, bool writable);
    bool iswritable(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The shown text of a value: decimals with their digits, dates
    // month/day/year, true/false as Yes/No.
    static QString text(const QVariant &value);
    // The value a cell shows, before it is made text (for exports).
    QVariant value(int row, int column) const;

private:
    void rowchanged(int recno);
    void currentchanged();
    void reset();

    struct Column {
        QString caption;
        ColumnFunction source;
        int field = -1;
        bool writable = false;
    };
    QPointer<Cursor> m_cursor;
    std::vector<Column> m_columns;
    int m_rows = 0;
};

} // namespace bw
