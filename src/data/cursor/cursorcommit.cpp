// Cursor: buffering, commit and revert.
//
// How a commit works. Every write of buffered changes is one submit of one
// row, commitPos: in unbuffered mode (1) the setter submits its change at
// once (submitNow), in row buffering (2, 3) leaving the row submits it
// (leaveRow), in table buffering (4, 5) commit() submits the current row or
// every changed row in record order, stopping at the first that fails
// (dalmupdate calls it and resolves what comes back). As in Qt's
// QSqlTableModel, whose edit strategies map onto these modes and whose
// submitAll() ends in one update, insert or delete of a row, commitPos hands
// the row to Store::writeRow as one write in one transaction: an insert of a
// new row, or an update of the fields this copy changed (a delete being the
// deleted mark). The write is guarded by the row version read with the row;
// a row written since is compared field by field with the values it was read
// with, and a difference is a conflict. A forced write skips that comparison
// but never brings back a row another copy deleted.

#include "cursor.h"

#include <QCoreApplication>

#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/store/store.h"

#include <algorithm>

namespace bw {

bool Cursor::setBufferMode(int mode)
{
    if (mode < 1 || mode > 5)
        return false;
    if (mode == m_mode)
        return true;
    if (!m_pending.isEmpty() && mode < 4) {
        const bool onlyCurrent = m_pending.size() == 1 && m_pending.contains(currentPos());
        if (mode == 1 || !onlyCurrent)
            return false;
    }
    m_mode = mode;
    emit bufferModeChanged(mode);
    return true;
}

int Cursor::firstModified(int afterRecno) const
{
    const int after = afterRecno == 0 ? -1 : posOfRecno(afterRecno);
    int best = -1;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        if (it.key() > after && !m_rows.isGone(it.key()) && (best < 0 || it.key() < best))
            best = it.key();
    return best < 0 ? 0 : m_rows.recno(best);
}

CommitResult Cursor::commitPos(int pos, bool force)
{
    CommitResult result;
    auto it = m_pending.find(pos);
    if (it == m_pending.end())
        return result;
    const bool isNew = m_rows.isNew(pos);
    result.recno = m_rows.recno(pos);
    qint64 newRowid = 0;
    QVariantList stored = rowValues(pos);
    if (m_kind == Kind::Table) {
        Store *s = store();
        if (!s) {
            result.status = CommitStatus::Failed;
            result.errorNumber = err::TableNotAccessible;
            result.message = QCoreApplication::translate("bw::cursorcommit", "The database is closed.");
            return result;
        }
        RowWrite write;
        write.rowid = m_rows.rowid(pos);
        write.readVersion = it->readVersion;
        write.oldValues = it->old;
        write.values = stored;
        write.changed = isNew ? QList<bool>(fieldCount(), true) : it->changed;
        write.deleted = it->deleted;
        write.deletedChanged = it->deletedChanged;
        const WriteOutcome outcome = s->writeRow(m_def, write, force);
        result.status = outcome.status;
        if (!result.ok()) {
            result.message = outcome.message;
            result.errorNumber = outcome.status == CommitStatus::Conflict ? err::UpdateConflict : outcome.errorNumber;
            return result;
        }
        m_rows.setVersion(pos, outcome.version);
        if (outcome.current.rowid != 0) {
            // Fields this copy left alone take what is stored now.
            for (int f = 0; f < fieldCount(); ++f)
                if (!write.changed.value(f))
                    stored[f] = outcome.current.values.value(f);
            m_rows.setDeleted(pos, it->deletedChanged ? it->deleted : outcome.current.deleted);
        } else {
            m_rows.setDeleted(pos, it->deleted);
        }
        newRowid = outcome.rowid;
    } else {
        m_rows.setDeleted(pos, it->deleted);
    }
    m_data.setRow(pos, stored);
    if (isNew)
        m_rows.markStored(pos, newRowid);
    m_pending.erase(it);
    result.recno = m_rows.recno(pos);
    emit rowUpdated(result.recno);
    return result;
}

void Cursor::reportCommitFailure(const CommitResult &result, const char *procedure) const
{
    Failure f;
    f.number = result.errorNumber;
    f.message = result.status == CommitStatus::Conflict ? QCoreApplication::translate("bw::cursorcommit", "Update conflict in %1.").arg(m_alias.toUpper())
                                                        : result.message;
    f.procedure = QLatin1String(procedure);
    failure::report(f);
}

bool Cursor::submitNow(int pos, const char *procedure)
{
    if (!m_pending.contains(pos))
        return true;
    BW_SCOPE();
    const CommitResult result = commitPos(pos, false);
    if (result.ok())
        return true;
    if (m_rows.isNew(pos)) {
        m_rows.setGone(pos);
        dropPending(pos);
        rebuild(-1);
        emit rowsReset();
        emit recordMoved();
    } else {
        dropPending(pos);
        emit rowUpdated(m_rows.recno(pos));
    }
    reportCommitFailure(result, procedure);
    return false;
}

CommitResult Cursor::commit(bool allRows, bool force)
{
    BW_SCOPE();
    if (!allRows) {
        const int pos = currentPos();
        if (pos < 0 || !m_pending.contains(pos))
            return CommitResult();
        return commitPos(pos, force);
    }
    QList<int> positions = m_pending.keys();
    std::sort(positions.begin(), positions.end());
    for (int pos : positions) {
        const CommitResult result = commitPos(pos, force);
        if (!result.ok()) {
            pointAt(pos);
            return result;
        }
    }
    return CommitResult();
}

int Cursor::revert(bool allRows)
{
    QList<int> positions;
    if (allRows) {
        positions = m_pending.keys();
    } else if (m_pending.contains(currentPos())) {
        positions << currentPos();
    }
    if (positions.isEmpty())
        return 0;
    int keep = currentPos();
    for (int pos : positions) {
        const Pending p = m_pending.take(pos);
        if (m_rows.isNew(pos)) {
            m_rows.setGone(pos);
            if (keep == pos)
                keep = -1;
            continue;
        }
        // Back to the values read; the refresh below reads the row again
        // when another copy wrote it since.
        m_data.setRow(pos, p.old);
        m_rows.setVersion(pos, p.readVersion);
        m_maxVersion = qMin(m_maxVersion, p.readVersion);
    }
    rebuild(keep);
    // Reverted rows show what is stored now, others' changes included.
    if (m_kind == Kind::Table)
        refresh();
    emit rowsReset();
    emit recordMoved();
    return int(positions.size());
}

} // namespace bw
