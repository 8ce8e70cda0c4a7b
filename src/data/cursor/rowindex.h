#pragma once

#include "packedints.h"

#include <vector>

namespace bw {

// The bookkeeping of a cursor's rows by position: identity in the store,
// row version, record number and marks, packed to a few bytes a row.
// Record numbers of stored rows run 1..reccount(); rows appended and not
// yet committed carry numbers below 1. Identities are found by binary
// search: in record order while identities grow with it (the usual case),
// else in a sorted list of positions made at the first row out of order.
class RowIndex {
public:
    void clear();
    void squeeze();
    int size() const { return m_rowid.size(); }
    int reccount() const { return m_recnoPos.size(); }

    // A stored row: the next record number. Returns its position.
    int addStored(qint64 rowid, qint64 version, bool deleted);
    // A row appended in the cursor, not stored yet.
    int addNew(int recno);
    // An appended row that was stored: it takes the next record number.
    int markStored(int pos, qint64 rowid);

    qint64 rowid(int pos) const { return m_rowid.at(pos); }
    qint64 version(int pos) const { return m_version.at(pos); }
    void setVersion(int pos, qint64 version) { m_version.set(pos, version); }
    int recno(int pos) const { return int(m_recno.at(pos)); }
    bool isDeleted(int pos) const { return m_flags[size_t(pos)] & Deleted; }
    void setDeleted(int pos, bool deleted) { setFlag(pos, Deleted, deleted); }
    bool isNew(int pos) const { return m_flags[size_t(pos)] & New; }
    // A reverted appended row: it stays as a position but is seen nowhere.
    bool isGone(int pos) const { return m_flags[size_t(pos)] & Gone; }
    void setGone(int pos) { setFlag(pos, Gone, true); }

    int posOfRecno(int recno) const; // -1 when none
    int posOfRowid(qint64 rowid) const; // -1 when none
    qsizetype memoryBytes() const;

private:
    enum Flag : quint8 { Deleted = 1, New = 2, Gone = 4 };
    void setFlag(int pos, Flag flag, bool on);
    int appendPos(qint64 rowid, qint64 version, int recno, quint8 flags);
    void indexRowid(int pos);

    PackedInts m_rowid;
    PackedInts m_version;
    PackedInts m_recno;
    PackedInts m_recnoPos; // position of each stored record number
    std::vector<quint8> m_flags;
    // Positions of stored rows sorted by identity; empty while identities
    // ascend with record numbers.
    std::vector<int> m_byRowid;
};

} // namespace bw
