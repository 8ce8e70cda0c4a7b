/*
 * Holds a cursor's row facts in parallel columns indexed by position, with two ways back to a
 * position: by record number and by identity. Rows come in through addStored or addNew, and
 * markStored later turns a new row into a stored one. Both stored paths end in indexRowid, which
 * alone extends the record number list. Positions are only appended, so a position stays valid
 * until clear.
 */
#include "rowindex.h"

#include <algorithm>

namespace bw {

void RowIndex::clear()
{
    m_rowid.clear();
    m_version.clear();
    m_recno.clear();
    m_recnoPos.clear();
    m_flags.clear();
    m_byRowid.clear();
}

void RowIndex::squeeze()
{
    m_rowid.squeeze();
    m_version.squeeze();
    m_recno.squeeze();
    m_recnoPos.squeeze();
    m_flags.shrink_to_fit();
    m_byRowid.shrink_to_fit();
}

void RowIndex::setFlag(int pos, Flag flag, bool on)
{
    quint8 &flags = m_flags[size_t(pos)];
    flags = on ? quint8(flags | flag) : quint8(flags & ~flag);
}

int RowIndex::appendPos(qint64 rowid, qint64 version, int recno, quint8 flags)
{
    const int pos = m_rowid.size();
    m_rowid.append(rowid);
    m_version.append(version);
    m_recno.append(recno);
    m_flags.push_back(flags);
    return pos;
}

int RowIndex::addStored(qint64 rowid, qint64 version, bool deleted)
{
    // The number has to be taken before indexRowid runs, because that call raises reccount(). With
    // 3 stored rows the new one gets 4, and reccount() is 4 afterwards.
    const int pos = appendPos(rowid, version, reccount() + 1, deleted ? Deleted : 0);
    indexRowid(pos);
    return pos;
}

int RowIndex::addNew(int recno)
{
    return appendPos(0, 0, recno, New);
}

int RowIndex::markStored(int pos, qint64 rowid)
{
    // The identity must be in place before indexRowid, which reads it back from m_rowid.
    m_rowid.set(pos, rowid);
    m_recno.set(pos, reccount() + 1);
    setFlag(pos, New, false);
    indexRowid(pos);
    return recno(pos);
}

void RowIndex::indexRowid(int pos)
{
    const qint64 id = m_rowid.at(pos);
    if (m_byRowid.empty()) {
        const int last = reccount();
        if (id == 0 || last == 0 || m_rowid.at(int(m_recnoPos.at(last - 1))) < id) {
            m_recnoPos.append(pos);
            return;
        }
        // The first row out of order: from now on a sorted list is kept.
        m_byRowid.reserve(size_t(last) + 1);
        // Rows with identity 0 stay out of the sorted list, as posOfRowid answers -1 for 0 without
        // searching.
        for (int r = 0; r < last; ++r)
            if (m_rowid.at(int(m_recnoPos.at(r))) != 0)
                m_byRowid.push_back(int(m_recnoPos.at(r)));
    }
    m_recnoPos.append(pos);
    if (id == 0)
        return;
    // With 5 and 9 already listed, a row with identity 7 is inserted between them.
    const auto at = std::lower_bound(m_byRowid.begin(), m_byRowid.end(), id,
                                     [this](int p, qint64 wanted) { return m_rowid.at(p) < wanted; });
    m_byRowid.insert(at, pos);
}

int RowIndex::posOfRecno(int recno) const
{
    if (recno > 0)
        return recno <= reccount() ? int(m_recnoPos.at(recno - 1)) : -1;
    // Numbers below 1 are not in m_recnoPos, so unsaved rows take a linear scan that passes over
    // reverted ones.
    for (int pos = 0; pos < size(); ++pos)
        if (this->recno(pos) == recno && !isGone(pos))
            return pos;
    return -1;
}

int RowIndex::posOfRowid(qint64 rowid) const
{
    if (rowid == 0)
        return -1;
    if (m_byRowid.empty()) {
        // The range is half open and counts record numbers from 0. Each probe goes through
        // m_recnoPos, since a row stored late can have a low position and a high record number.
        int lo = 0, hi = reccount();
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            const qint64 id = m_rowid.at(int(m_recnoPos.at(mid)));
            if (id == rowid)
                return int(m_recnoPos.at(mid));
            if (id < rowid)
                lo = mid + 1;
            else
                hi = mid;
        }
        return -1;
    }
    const auto at = std::lower_bound(m_byRowid.begin(), m_byRowid.end(), rowid,
                                     [this](int p, qint64 wanted) { return m_rowid.at(p) < wanted; });
    // lower_bound stops at the first identity not below the wanted one, so equality still has to
    // be tested.
    return at != m_byRowid.end() && m_rowid.at(*at) == rowid ? *at : -1;
}

qsizetype RowIndex::memoryBytes() const
{
    return m_rowid.memoryBytes() + m_version.memoryBytes() + m_recno.memoryBytes() + m_recnoPos.memoryBytes()
        + qsizetype(m_flags.capacity()) + qsizetype(m_byRowid.capacity() * sizeof(int));
}

} // namespace bw
