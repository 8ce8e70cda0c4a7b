#pragma once

#include "columnstore.h"
#include "rowindex.h"

#include "data/schema/tabledef.h"
#include "data/store/cellsink.h"

#include <functional>
#include <vector>

namespace bw {

// The fields of a free cursor made for a query result: each column's
// source field under the column's name, a computed column as its values
// suggest. No field is an automatic key.
TableDef describeResult(const QString &name, const QList<ResultColumn> &columns);

// Takes a query's cells into a free cursor's rows, each column to the
// field of its name (the first column of a name, when several have it).
// `begun` runs once the query has run, before the columns are matched
// (it may set the fields), `rowAdded` after each row.
class CursorFill final : public CellSink {
public:
    CursorFill(ColumnStore &data, const QList<Field> &fields,
               std::function<void(const QList<ResultColumn> &)> begun, std::function<void()> rowAdded);
    QList<const Field *> begin(const QList<ResultColumn> &columns) override;
    void number(int column, qint64 value) override { m_data.appendNumber(m_fieldOf[size_t(column)], value); }
    void text(int column, QByteArrayView utf8) override { m_data.appendText(m_fieldOf[size_t(column)], utf8); }
    void string(int column, const QString &text) override { m_data.appendText(m_fieldOf[size_t(column)], text); }
    void endRow() override;

private:
    ColumnStore &m_data;
    const QList<Field> &m_fields;
    std::function<void(const QList<ResultColumn> &)> m_begun;
    std::function<void()> m_rowAdded;
    std::vector<int> m_fieldOf;
};

// Takes a table's stored rows into a cursor, as Store::loadCells hands
// them: identity, version and deleted mark, then the fields in order. With
// `held` (a refresh), a row the cursor holds already is written over in
// place, its values only when `held` is false for it; rows it does not hold
// are added.
class TableLoad final : public CellSink {
public:
    using Held = std::function<bool(int pos)>;
    TableLoad(ColumnStore &data, RowIndex &rows, const QList<Field> &fields, qint64 &maxVersion,
              Held held = {});
    QList<const Field *> begin(const QList<ResultColumn> &columns) override;
    void number(int column, qint64 value) override;
    void text(int column, QByteArrayView utf8) override;
    void string(int column, const QString &text) override;
    void endRow() override;
    bool keepsStoredText() const override { return true; }
    int rowsRead() const { return m_read; }

private:
    static constexpr int kMarks = 3;
    ColumnStore &m_data;
    RowIndex &m_rows;
    const QList<Field> &m_fields;
    qint64 &m_maxVersion;
    const Held m_held;
    Field m_mark;
    int m_pos = -1; // the row written over, -1 when the row is added
    bool m_keep = false; // its values stay as they are
    int m_read = 0;
    qint64 m_rowid = 0;
    qint64 m_version = 0;
    bool m_deleted = false;
};

} // namespace bw
