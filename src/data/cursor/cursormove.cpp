// Cursor: the record pointer.

#include "cursor.h"

#include "data/core/callstack.h"
#include "data/core/failure.h"

namespace bw {

// Before the first row this still answers with the first visible row's number; past the last row
// or with no rows it is reccount() + 1.
int Cursor::recno() const
{
    const int pos = currentPos();
    if (pos >= 0)
        return m_rows.recno(pos);
    if (m_index < 0 && count() > 0)
        return m_rows.recno(posAt(0));
    return reccount() + 1;
}

// A failed submit is reported but its changes stay pending, unlike submitNow(), which drops them.
bool Cursor::leaveRow()
{
    if (m_mode != 2 && m_mode != 3)
        return true;
    const int pos = currentPos();
    if (pos < 0 || !m_pending.contains(pos))
        return true;
    BW_SCOPE();
    const CommitResult result = commitPos(pos, false);
    if (result.ok())
        return true;
    reportCommitFailure(result, "Cursor::leaveRow");
    return false;
}

void Cursor::moveTo(int index)
{
    index = qBound(-1, index, count());
    // While a ghost is current, the same index means a different row, so the move must go ahead.
    if (index == m_index && m_ghost < 0)
        return;
    // Must run before m_ghost and m_index change, because leaveRow() finds the row to submit
    // through currentPos().
    leaveRow();
    m_ghost = -1;
    m_index = index;
    emit recordMoved();
}

void Cursor::pointAt(int pos)
{
    const int index = indexOfPos(pos);
    if (index >= 0) {
        moveTo(index);
        return;
    }
    // The row is hidden or out of range, so it becomes current without a place in the sequence;
    // m_index keeps its old value for skip() to count from.
    m_ghost = pos;
    emit recordMoved();
}

void Cursor::maybeRefresh()
{
    // Zero seconds turns the timed refresh off. The product is taken in 64 bits because seconds
    // above 2147483 would overflow an int.
    if (m_kind == Kind::Table && m_refreshSeconds > 0 && m_sinceRead.isValid()
        && m_sinceRead.elapsed() > qint64(m_refreshSeconds) * 1000)
        refresh();
}

void Cursor::goTop()
{
    maybeRefresh();
    moveTo(0);
}

void Cursor::goBottom()
{
    maybeRefresh();
    moveTo(count() > 0 ? count() - 1 : 0);
}

void Cursor::goEnd()
{
    moveTo(count());
}

bool Cursor::skip(int rows)
{
    // With a ghost left from index 4, skip(1) targets 4 + 1 - 1 = 4 and skip(-1) targets 3.
    int target = m_index + rows;
    // From a row that just left the sequence, the next row is the one now
    // in its place.
    if (m_ghost >= 0 && rows > 0)
        target = m_index + rows - 1;
    if (count() == 0) {
        moveTo(0);
        return false;
    }
    if (target < 0) {
        moveTo(-1);
        return false;
    }
    if (target >= count()) {
        moveTo(count());
        return false;
    }
    moveTo(target);
    return true;
}

bool Cursor::goRecno(int recno)
{
    const int pos = posOfRecno(recno);
    const int index = pos >= 0 ? indexOfPos(pos) : -1;
    // An unknown or hidden record sends the pointer to the end, whereas goIndex() leaves it where
    // it was.
    if (index < 0) {
        moveTo(count());
        return false;
    }
    moveTo(index);
    return true;
}

bool Cursor::goIndex(int index)
{
    if (index < 0 || index >= count())
        return false;
    moveTo(index);
    return true;
}

int Cursor::recnoAt(int index) const
{
    return index >= 0 && index < count() ? m_rows.recno(posAt(index)) : 0;
}

int Cursor::indexOfRecno(int recno) const
{
    const int pos = posOfRecno(recno);
    return pos >= 0 ? indexOfPos(pos) : -1;
}

QVariant Cursor::valueAt(int index, int field) const
{
    if (index < 0 || index >= count() || field < 0 || field >= fieldCount())
        return QVariant();
    return valueOf(posAt(index), field);
}

bool Cursor::isDeletedAt(int index) const
{
    return index >= 0 && index < count() && deletedOf(posAt(index));
}

} // namespace bw
