/*
 * Sets up a cursor, ties it to its store and fills, refreshes or empties its rows. A row's
 * position is shared by m_data, m_rows and m_pending, so whatever adds or removes rows must keep
 * these in step. Table rows come from the store through a TableLoad sink, either all of them or
 * those written since m_maxVersion; a free cursor is filled through a CursorFill sink. After the
 * rows change, the visible sequence is rebuilt before rowsReset and recordMoved are emitted, so
 * that listeners see a consistent cursor.
 */
#include "cursor.h"

#include <QCoreApplication>
#include "cellfill.h"
#include "sortkeys.h"

#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/core/prompt.h"
#include "data/store/store.h"

#include <algorithm>

namespace bw {


Cursor::Cursor(Store *store, TableDef def, const QString &alias, QObject *parent)
    : QObject(parent), m_def(std::move(def)), m_alias(alias), m_kind(Kind::Table)
{
    // The handle is held weakly, so the cursor neither keeps the store alive nor is left with a
    // dangling pointer; store() looks it up anew on each call.
    if (store)
        m_store = store->handle();
    m_data.reset(m_def.fields);
    m_tags = m_def.tags;
}

Cursor::Cursor(TableDef def, const QString &alias, QObject *parent)
    : QObject(parent), m_def(std::move(def)), m_alias(alias), m_kind(Kind::Free)
{
    m_data.reset(m_def.fields);
    m_tags = m_def.tags;
    m_index = 0;
}

Cursor::~Cursor()
{
    Store *s = store();
    if (!s || !m_usageTaken)
        return;
    // The release has to match the way the lock was taken, which m_exclusive recorded in
    // takeUsage.
    if (m_exclusive)
        s->usage().releaseExclusive(m_def.name);
    else
        s->usage().release(m_def.name);
}

bool Cursor::takeUsage(bool exclusive)
{
    Store *s = store();
    if (!s || m_usageTaken)
        return false;
    if (!(exclusive ? s->usage().acquireExclusive(m_def.name) : s->usage().acquire(m_def.name)))
        return false;
    // Set only once the lock is granted, so the destructor gives back nothing that was refused.
    m_usageTaken = true;
    m_exclusive = exclusive;
    return true;
}

Store *Cursor::store() const
{
    if (m_kind != Kind::Table)
        return nullptr;
    const std::shared_ptr<Store *> handle = m_store.lock();
    // Two things can be gone: the handle itself, when the lock yields null, or the store pointer
    // inside it, which is then returned as null.
    return handle ? *handle : nullptr;
}

bool Cursor::load(QString *error)
{
    if (m_kind == Kind::Free)
        return true;
    const bool ok = reloadAll(error);
    m_index = 0;
    emit rowsReset();
    emit recordMoved();
    return ok;
}

// ---- rows ---------------------------------------------------------------

void Cursor::clearRows()
{
    // Order, filter, key range values and buffer mode are left alone; only what depends on the
    // rows is reset. Nothing is emitted here, so callers announce the change once the cursor is
    // complete again.
    m_data.clear();
    m_rows.clear();
    m_pending.clear();
    m_nextNewRecno = -1;
    m_maxVersion = 0;
    m_seq.clear();
    m_lo = m_hi = 0;
    m_index = 0;
    m_ghost = -1;
}

int Cursor::addStoredRow(qint64 rowid, qint64 version, bool deleted, const QVariantList &values)
{
    // Both appends are needed for one row: the position returned by m_data must also be the row's
    // place in m_rows.
    const int pos = m_data.appendRow(values);
    m_rows.addStored(rowid, version, deleted);
    m_maxVersion = qMax(m_maxVersion, version);
    return pos;
}

bool Cursor::reloadAll(QString *error)
{
    Store *s = store();
    if (!s) {
        if (error)
            *error = QCoreApplication::translate("bw::cursor", "The database is closed.");
        return false;
    }
    // Pending changes survive a reload when their rows still exist.
    QHash<qint64, QPair<QVariantList, Pending>> kept;
    QList<QPair<QVariantList, Pending>> added;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        // Positions do not outlast the reload, so changes to stored rows are kept by rowid. New
        // rows have no stored counterpart and are kept as whole rows to be appended again.
        if (m_rows.isNew(it.key()))
            added.append({rowValues(it.key()), *it});
        else
            kept.insert(m_rows.rowid(it.key()), {rowValues(it.key()), *it});
    }
    clearRows();
    TableLoad load(m_data, m_rows, m_def.fields, m_maxVersion);
    const bool ok = s->loadCells(m_def, load);
    if (!ok && error)
        *error = s->lastError();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        const int pos = m_rows.posOfRowid(it.key());
        if (pos < 0)
            continue;
        // The proposed values go back over the freshly read ones, while the pending entry returns
        // unaltered, with the old values and version it was first read with.
        m_data.setRow(pos, it->first);
        m_pending.insert(pos, it->second);
    }
    for (const auto &entry : added) {
        const int pos = m_data.appendRow(entry.first);
        // clearRows set the counter back to -1, so the new rows are numbered afresh as -1, -2 and
        // so on.
        m_rows.addNew(m_nextNewRecno--);
        m_pending.insert(pos, entry.second);
    }
    m_data.squeeze();
    m_rows.squeeze();
    m_sinceRead.start();
    rebuild(-1);
    return ok;
}

bool Cursor::refresh()
{
    Store *s = store();
    if (m_kind == Kind::Free)
        return true;
    if (!s)
        return false;
    // Restarted before the store is asked, so a failed check also counts towards the refresh
    // interval.
    m_sinceRead.start();
    qint64 storedCount = 0, maxVersion = 0;
    if (!s->tableState(m_def.name, &storedCount, &maxVersion))
        return false;
    const int keep = currentPos();
    if (storedCount < reccount()) {
        // Rows were removed for good (emptied or packed): read everything.
        const int keepRecno = keep >= 0 ? m_rows.recno(keep) : 0;
        const bool ok = reloadAll(nullptr);
        // The pointer is restored by record number, as positions were rebuilt. A new row's number
        // is below 1, so from such a row, or when the number is no longer visible, the pointer
        // goes to the first row.
        const int pos = keepRecno > 0 ? posOfRecno(keepRecno) : -1;
        const int index = pos >= 0 ? indexOfPos(pos) : -1;
        m_index = index >= 0 ? index : 0;
        emit rowsReset();
        emit recordMoved();
        return ok;
    }
    // Both must agree: holding 10 rows up to version 40, a store reporting 10 and 40 has nothing
    // new, while 11 rows or version 41 leads to a read.
    if (maxVersion <= m_maxVersion && storedCount == reccount())
        return true;
    // Rows written since the last read, into the rows held or added; the
    // values of a row with changes pending stay this copy's.
    TableLoad load(m_data, m_rows, m_def.fields, m_maxVersion, [this](int pos) { return m_pending.contains(pos); });
    const bool ok = s->loadCells(m_def, load, m_maxVersion);
    m_maxVersion = qMax(m_maxVersion, maxVersion);
    if (load.rowsRead() > 0) {
        const bool ghost = m_ghost >= 0;
        const int ghostIndex = m_index;
        // `keep` is still valid here, unlike after a full reload, because this read only adds rows
        // or overwrites them in place.
        rebuild(keep);
        // A just deleted row that was current stays current if it is still outside the sequence.
        // Its old index is capped at the row count: index 5 with 4 visible rows left becomes 4.
        if (ghost && keep >= 0 && indexOfPos(keep) < 0) {
            m_ghost = keep;
            m_index = qMin(ghostIndex, count());
        }
        emit rowsReset();
        emit recordMoved();
    }
    return ok;
}

bool Cursor::zap()
{
    if (m_kind == Kind::Table) {
        // Every row of a table that other copies may be using: only with
        // the table opened exclusively.
        if (!m_exclusive)
            return false;
        Store *s = store();
        if (!s || !s->zap(m_def.name))
            return false;
    }
    // Reached for a table only after the store has emptied it, so a refusal leaves this copy as it
    // was.
    clearRows();
    emit rowsReset();
    emit recordMoved();
    return true;
}

bool Cursor::replaceRows(const QList<QVariantList> &rows)
{
    // Values by position, made canonical by the same sink a query fills.
    return replaceRowsFrom([&](CellSink &sink) {
        QList<ResultColumn> columns;
        for (const Field &f : m_def.fields)
            columns << ResultColumn{f.name, &f};
        // begin must come before the first value: it is what clears the old rows and tells which
        // field each column goes to.
        const QList<const Field *> targets = sink.begin(columns);
        for (const QVariantList &row : rows) {
            for (int f = 0; f < targets.size() && f < row.size(); ++f)
                sink.put(f, *targets[f], row[f]);
            sink.endRow();
        }
        return true;
    });
}

bool Cursor::replaceRowsFrom(const CellRead &read, const std::function<void()> &started)
{
    return fill(read, started, false);
}

bool Cursor::describeFrom(const CellRead &read)
{
    return fill(read, {}, true);
}

bool Cursor::fill(const CellRead &read, const std::function<void()> &started, bool describe)
{
    if (m_kind != Kind::Free)
        return false;
    // Set by the callback below, it tells a read that failed before the query ran, which leaves
    // the cursor untouched, from one that failed midway.
    bool cleared = false;
    CursorFill fill(
        m_data, m_def.fields,
        [&](const QList<ResultColumn> &columns) {
            if (started)
                started();
            clearRows();
            if (describe) {
                // The sink refers to m_def.fields, so the fields assigned here are those the
                // columns are matched to. Tags and the active order belonged to the former fields
                // and go with them.
                m_def = describeResult(m_def.name, columns);
                m_data.reset(m_def.fields);
                m_tags.clear();
                m_tag = -1;
                rebuildTagFields();
            }
            cleared = true;
        },
        [this] { m_rows.addStored(0, 0, false); });
    const bool filled = read(fill);
    if (!cleared)
        return false;
    // Rows taken in before the failure are dropped, so a partial result is never shown.
    if (!filled)
        clearRows();
    rebuild(-1);
    emit rowsReset();
    emit recordMoved();
    return filled;
}

qsizetype Cursor::memoryBytes() const
{
    // Counts values, row marks and the visible sequence; pending changes are left out.
    return m_data.memoryBytes() + m_rows.memoryBytes() + qsizetype(m_seq.capacity() * sizeof(int));
}

} // namespace bw
