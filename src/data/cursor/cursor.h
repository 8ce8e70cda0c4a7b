#pragma once

#include "columnstore.h"
#include "commitresult.h"
#include "rowindex.h"
#include "rowview.h"

#include "data/schema/tabledef.h"
#include "data/store/cellsink.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace bw {

class Store;

// A work area: the rows of a table (table cursor) or of a query result or
// working set (free cursor, in memory only) with record numbers, deleted
// marks, an active order, key range and filter, a record pointer with
// begin and end markers, and buffering modes 1 to 5 with old, current and
// proposed values per field.
//
// Record numbers: stored rows count 1..reccount() in the order they were
// added; appended rows not yet committed count below 1 (-1, -2, ...).
// Deleted rows are hidden unless showDeleted is set. Positions used by
// grids (`index`) run 0..count()-1 over the visible rows in the active order.
class Cursor : public QObject {
    Q_OBJECT
public:
    enum class Kind { Table, Free };
    using RowFilter = std::function<bool(const RowView &)>;

    // A table cursor; rows are read by load().
    Cursor(Store *store, TableDef def, const QString &alias, QObject *parent = nullptr);
    // A free cursor with these fields and the definition's tags.
    Cursor(TableDef def, const QString &alias, QObject *parent = nullptr);
    ~Cursor() override;

    bool load(QString *error = nullptr);

    Kind kind() const { return m_kind; }
    bool isFree() const { return m_kind == Kind::Free; }
    QString alias() const { return m_alias; }
    const TableDef &definition() const { return m_def; }
    // The store of a table cursor while it is open; nullptr otherwise.
    Store *store() const;
    bool isExclusive() const { return m_exclusive; }
    // Takes the table's usage lock, shared or exclusive, which the cursor
    // holds until it is destroyed; false when another user's use refuses it.
    bool takeUsage(bool exclusive);

    int fieldCount() const { return int(m_def.fields.size()); }
    int fieldIndex(const QString &name) const { return m_def.fieldIndex(name); }
    QString fieldName(int field) const { return m_def.fields.value(field).name; }
    const Field &field(int field) const { return m_def.fields[field]; }

    // Rows and the record pointer.
    int reccount() const { return m_rows.reccount(); }
    int count() const { return m_hi - m_lo; }
    int recno() const;       // reccount()+1 past the end
    bool bof() const { return m_ghost < 0 && (m_index < 0 || count() == 0); }
    bool eof() const { return m_ghost < 0 && (m_index >= count() || count() == 0); }
    // A row is current: a visible one, or the row just deleted until the
    // pointer moves on.
    bool hasRow() const { return m_ghost >= 0 || (m_index >= 0 && m_index < count()); }
    int index() const { return m_index; } // -1 before the first, count() past the last
    void goTop();
    void goBottom();
    void goEnd();            // past the last row
    bool skip(int rows = 1); // false when it ran into a marker
    bool goRecno(int recno); // false (pointer past the end) when not visible
    bool goIndex(int index);
    int recnoAt(int index) const;
    int indexOfRecno(int recno) const; // -1 when not visible
    QVariant valueAt(int index, int field) const;
    bool isDeletedAt(int index) const;

    // Orders, key range, filter.
    bool addTag(const Tag &tag); // a session-local order; replaces one of that name
    bool setOrder(const QString &tag, bool descending = false); // empty: record order
    QString order() const;
    bool isDescending() const { return m_descending; }
    // Seeks the first row whose key starts with `key` (one value per key
    // part, text parts compared as prefixes). Not found: past the end.
    bool seek(const QVariantList &key);
    bool seek(const QVariant &key) { return seek(QVariantList{key}); }
    bool found() const { return m_found; }
    void setRange(const QVariantList &from, const QVariantList &to);
    void setRange(const QVariantList &key) { setRange(key, key); }
    void clearRange();
    void setFilter(RowFilter filter);
    void setShowDeleted(bool show);
    // Whether any visible row holds `value` in `field`.
    bool containsValue(int field, const QVariant &value) const;

    // Values of the current row (blank past the end).
    QVariant value(int field) const;
    QVariant value(const QString &field) const { return value(fieldIndex(field)); }
    QVariant oldValue(int field) const;
    QVariant oldValue(const QString &field) const { return oldValue(fieldIndex(field)); }
    // The value stored now, as another copy may have written it.
    QVariant currentValue(int field) const;
    QVariant currentValue(const QString &field) const { return currentValue(fieldIndex(field)); }
    QVariantList currentValues() const;
    // False when the field cannot take the value. A number that does not
    // fit the field's width and decimals gets an "Invalid Value" message
    // naming the field by `caption` (a screen's label of it) when given,
    // otherwise by its name; a value that cannot be read as the field's
    // type is the caller's fault and reported as failure 9.
    bool setValue(int field, const QVariant &value, const QString &caption = QString());
    bool setValue(const QString &field, const QVariant &value);
    // The current row as it is stored now, with its version and deleted
    // mark; false when it has no stored row (new, free, or removed).
    bool storedRow(StoredRow *row) const;
    // Takes the current row's stored state, read after a conflict, as the
    // state this copy's changes build on: fields this copy did not change
    // show the stored values and are not written back; changed fields keep
    // this copy's values; the next commit is guarded by the stored version,
    // so that a write made after `stored` was read is a conflict again.
    // Fields whose change equals the stored value count as unchanged.
    void rebase(const StoredRow &stored);
    // Takes the changes of the current row of `work` (a working copy of
    // this table's rows, fields matched by name) as the changes of this
    // cursor's current row: the fields changed there are this row's changed
    // fields, and the values the working row was read with are this row's
    // read values, so that the commit judges conflicts against what the
    // user saw. False when there is no current stored row here.
    bool stageFrom(const Cursor &work);
    // 1 unchanged, 2 changed, 3 appended, 4 appended and changed; field -1
    // is the deleted mark.
    int fieldState(int field) const;
    bool isDeleted() const;
    bool isNewRow() const;
    bool deleteRow();
    bool recall();
    // Appends a row with the fields' defaults and, for a table with an
    // automatic key, the key reserved now.
    bool append();
    bool appendValues(const QVariantList &values); // free cursors: a committed row

    // Buffering.
    int bufferMode() const { return m_mode; }
    // False when changes are pending that the new mode could not hold.
    bool setBufferMode(int mode);
    bool hasPending() const { return !m_pending.isEmpty(); }
    int pendingCount() const { return int(m_pending.size()); }
    // Record number of the first row with pending changes after `afterRecno`
    // in record order (0: from the start); 0 when none.
    int firstModified(int afterRecno = 0) const;
    CommitResult commit(bool allRows, bool force);
    int revert(bool allRows);

    // Others' changes since the last read; done by navigation when the last
    // read is older than the refresh interval.
    bool refresh();
    void setRefreshInterval(int seconds) { m_refreshSeconds = seconds; }
    // Removes every row (a table's stored rows too, only when it is opened
    // exclusively); pending changes go.
    bool zap();
    // Replaces every row of a free cursor.
    bool replaceRows(const QList<QVariantList> &rows);
    // Free cursors: the rows of a query that `read` runs into the sink it is
    // given (as Store::selectCells does), each column going to the field of
    // its name, with no list of rows in between. Once the query has run,
    // `started` is called and the old rows go: a `read` that fails before
    // that changes nothing, one that fails later leaves no rows.
    using CellRead = std::function<bool(CellSink &sink)>;
    bool replaceRowsFrom(const CellRead &read, const std::function<void()> &started = {});
    // The same for a new free cursor that takes its fields from the
    // query's columns (see describeResult in cellfill.h).
    bool describeFrom(const CellRead &read);
    qsizetype memoryBytes() const;

signals:
    void recordMoved();
    void valueChanged(int field);
    void rowsReset();
    void rowUpdated(int recno);
    void bufferModeChanged(int mode);

private:
    friend class RowView;
    // A row with changes not yet committed. Its proposed values are the
    // row's values in the columns, as every read, compare and sort sees
    // them; kept here is what the commit needs besides: the values as they
    // were read and which fields changed.
    struct Pending {
        QVariantList old;
        QList<bool> changed;
        bool deleted = false;
        bool deletedChanged = false;
        qint64 readVersion = 0;
    };

    int posAt(int index) const;
    int currentPos() const;
    int indexOfPos(int pos) const;
    void pointAt(int pos);
    int posOfRecno(int recno) const;
    QVariant valueOf(int pos, int field) const { return m_data.get(pos, field); }
    QVariantList rowValues(int pos) const;
    bool deletedOf(int pos) const;
    bool visible(int pos) const;
    int compareRows(int a, int b) const;
    int compareKey(int pos, const QVariantList &key) const;
    QVariantList normalizedKey(const QVariantList &key) const;
    void rebuild(int keepPos);
    void sortSeq(); // the visible rows under the active tag
    void computeRange();
    void reposition(int pos);
    void placeNewRow(int pos); // a row just added: into the order, the pointer on it
    void moveTo(int index);
    bool leaveRow();
    Pending &pendingFor(int pos);
    void dropPending(int pos);
    CommitResult commitPos(int pos, bool force);
    // Unbuffered mode: submits a setter's change at once; a change that
    // cannot be written is dropped and goes to the error handler.
    bool submitNow(int pos, const char *procedure);
    void reportCommitFailure(const CommitResult &result, const char *procedure) const;
    void maybeRefresh();
    void clearRows();
    int addStoredRow(qint64 rowid, qint64 version, bool deleted, const QVariantList &values);
    bool reloadAll(QString *error);
    bool fill(const CellRead &read, const std::function<void()> &started, bool describe);
    const Tag *activeTag() const;
    void rebuildTagFields();

    std::weak_ptr<Store *> m_store;
    TableDef m_def;
    QString m_alias;
    Kind m_kind;
    bool m_usageTaken = false;
    bool m_exclusive = false;

    ColumnStore m_data;
    RowIndex m_rows;
    QHash<int, Pending> m_pending;
    int m_nextNewRecno = -1;
    qint64 m_maxVersion = 0;

    QList<Tag> m_tags;
    int m_tag = -1;
    bool m_descending = false;
    std::vector<int> m_seq; // visible positions, ascending in the active order
    int m_lo = 0, m_hi = 0; // key range within m_seq
    bool m_hasRange = false;
    QVariantList m_rangeFrom, m_rangeTo;
    RowFilter m_filter;
    bool m_showDeleted = false;
    int m_index = -1;
    int m_ghost = -1; // position of the current row after it left the sequence
    bool m_found = false;
    std::vector<int> m_tagFields;

    int m_mode = 1;
    int m_refreshSeconds = 30;
    QElapsedTimer m_sinceRead;
};

} // namespace bw
