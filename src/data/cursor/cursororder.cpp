// Cursor: the visible rows, their order, range and filter.

#include "cursor.h"
#include "sortkeys.h"

#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/values/fieldvalue.h"

#include <algorithm>

namespace bw {

// The visible rows are the half-open window m_lo to m_hi of m_seq, which is kept ascending; a
// descending order only reads it backwards. With m_lo 2 and m_hi 5, index 0 is m_seq[2] ascending
// and m_seq[4] descending. Nothing is checked here, so callers must pass 0 <= index < count().
int Cursor::posAt(int index) const
{
    return m_descending ? m_seq[size_t(m_hi - 1 - index)] : m_seq[size_t(m_lo + index)];
}

int Cursor::currentPos() const
{
    // A ghost is current without being in m_seq, so it takes precedence over whatever row m_index
    // now points to.
    if (m_ghost >= 0)
        return m_ghost;
    return m_index >= 0 && m_index < count() ? posAt(m_index) : -1;
}

// Inverse of posAt(), by a linear walk over the window; -1 also covers rows that exist but are
// filtered out or outside the range.
int Cursor::indexOfPos(int pos) const
{
    for (int i = m_lo; i < m_hi; ++i)
        if (m_seq[size_t(i)] == pos)
            return m_descending ? m_hi - 1 - i : i - m_lo;
    return -1;
}

int Cursor::posOfRecno(int recno) const
{
    return m_rows.posOfRecno(recno);
}

QVariantList Cursor::rowValues(int pos) const
{
    QVariantList values;
    values.reserve(fieldCount());
    for (int f = 0; f < fieldCount(); ++f)
        values << m_data.get(pos, f);
    return values;
}

bool Cursor::deletedOf(int pos) const
{
    // A buffered delete or recall outranks the stored mark, which commitPos() updates only once
    // the write succeeds.
    if (!m_pending.isEmpty()) {
        const auto it = m_pending.constFind(pos);
        if (it != m_pending.cend())
            return it->deleted;
    }
    return m_rows.isDeleted(pos);
}

bool Cursor::visible(int pos) const
{
    if (m_rows.isGone(pos))
        return false;
    if (!m_showDeleted && deletedOf(pos))
        return false;
    return !m_filter || m_filter(RowView(*this, pos));
}

const Tag *Cursor::activeTag() const
{
    return m_tag >= 0 ? &m_tags[m_tag] : nullptr;
}

// Must follow each change of the active tag: m_tagFields runs parallel to tag->parts, and the
// comparisons index both with the same number.
void Cursor::rebuildTagFields()
{
    m_tagFields.clear();
    if (const Tag *tag = activeTag())
        for (const KeyPart &part : tag->parts)
            m_tagFields.push_back(m_def.fieldIndex(part.field));
}

int Cursor::compareRows(int a, int b) const
{
    const Tag *tag = activeTag();
    if (tag) {
        const bool caseless = tag->caseInsensitive();
        for (size_t j = 0; j < m_tagFields.size(); ++j) {
            const int f = m_tagFields[j];
            if (f < 0)
                continue;
            if (const int c = m_data.compareRows(a, b, f, caseless, tag->parts[int(j)].kind))
                return c;
        }
    }
    // Ties fall back to the position, so no two rows compare equal and the binary searches find
    // one exact place for a row.
    return a < b ? -1 : (a > b ? 1 : 0);
}

QVariantList Cursor::normalizedKey(const QVariantList &key) const
{
    QVariantList result;
    const Tag *tag = activeTag();
    if (!tag)
        return result;
    // Parts beyond those of the tag are cut off, which lets compareKey() index m_tagFields without
    // a check.
    for (int j = 0; j < key.size() && j < int(m_tagFields.size()); ++j) {
        const int f = m_tagFields[size_t(j)];
        result << (f < 0 ? key[j] : fieldvalue::normalize(m_def.fields[f], key[j]));
    }
    return result;
}

// Compares only as many leading parts as the key has, so an empty key matches each row. Text in
// the last part matches as a prefix: a row value "Smith" is cut to "Smi" before it meets the key
// "Smi" and gives 0. Needs an active tag.
int Cursor::compareKey(int pos, const QVariantList &key) const
{
    const Tag *tag = activeTag();
    for (int j = 0; j < key.size(); ++j) {
        const int f = m_tagFields[size_t(j)];
        if (f < 0)
            continue;
        const Field &field = m_def.fields[f];
        int c = 0;
        if (tag->parts[j].kind == KeyPart::Clock12 && m_data.isTextField(f)) {
            // The last part matches as a prefix.
            c = fieldvalue::compareClock12(m_data.textAt(pos, f), key[j].toString().toUtf8(), j == key.size() - 1);
        } else if (field.type == FieldType::Text || field.type == FieldType::Memo) {
            QString row = valueOf(pos, f).toString();
            const QString wanted = key[j].toString();
            if (j == key.size() - 1 && row.size() > wanted.size())
                row.truncate(wanted.size()); // the last part matches as a prefix
            c = QString::compare(row, wanted, tag->caseInsensitive() ? Qt::CaseInsensitive : Qt::CaseSensitive);
            c = c < 0 ? -1 : (c > 0 ? 1 : 0);
        } else {
            c = fieldvalue::compare(field, valueOf(pos, f), key[j]);
        }
        if (c != 0)
            return c;
    }
    return 0;
}

// Relies on m_seq being sorted by the active tag. For whole-number keys 10, 20, 20, 30 and a range
// from 20 to 20, m_lo becomes 1 and m_hi 3. An empty bound compares as equal and leaves its side
// open. The second search starts at the first result, so m_hi never falls below m_lo.
void Cursor::computeRange()
{
    m_lo = 0;
    m_hi = int(m_seq.size());
    if (!m_hasRange || !activeTag())
        return;
    const auto lo = std::partition_point(m_seq.begin(), m_seq.end(),
                                         [this](int pos) { return compareKey(pos, m_rangeFrom) < 0; });
    const auto hi = std::partition_point(lo, m_seq.end(), [this](int pos) { return compareKey(pos, m_rangeTo) <= 0; });
    m_lo = int(lo - m_seq.begin());
    m_hi = int(hi - m_seq.begin());
}

// Rows are collected in position order, which is already the final order when no tag is active. If
// keepPos is no longer visible the pointer goes to the first row; in an empty sequence index 0
// equals count(), the end.
void Cursor::rebuild(int keepPos)
{
    m_seq.clear();
    m_seq.reserve(size_t(m_rows.size()));
    for (int pos = 0; pos < m_rows.size(); ++pos)
        if (visible(pos))
            m_seq.push_back(pos);
    if (activeTag())
        sortSeq();
    computeRange();
    m_ghost = -1;
    const int index = keepPos >= 0 ? indexOfPos(keepPos) : -1;
    m_index = index >= 0 ? index : 0;
}

// From 64 rows on, a 64-bit key per row settles the comparisons it can, and equal keys go to the
// full comparison. The keys must never contradict compareRows(), because reposition() and
// placeNewRow() search m_seq with that function.
void Cursor::sortSeq()
{
    const auto full = [this](int a, int b) { return compareRows(a, b) < 0; };
    if (m_seq.size() < 64) {
        std::sort(m_seq.begin(), m_seq.end(), full);
        return;
    }
    const Tag *tag = activeTag();
    std::vector<SortKeys::Part> parts;
    for (size_t j = 0; j < m_tagFields.size(); ++j)
        parts.push_back({m_tagFields[j], tag->parts[int(j)].kind});
    auto keyed = SortKeys::build(m_data, m_seq, parts, tag->caseInsensitive());
    std::sort(keyed.begin(), keyed.end(), [&full](const std::pair<quint64, int> &a, const std::pair<quint64, int> &b) {
        return a.first != b.first ? a.first < b.first : full(a.second, b.second);
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        m_seq[i] = keyed[i].second;
}

void Cursor::reposition(int pos)
{
    // Read before m_seq changes, since afterwards m_index may point to another row.
    const int current = currentPos();
    const auto it = std::find(m_seq.begin(), m_seq.end(), pos);
    // The row's values may have changed already, so it can stand out of order; it has to be
    // removed before the binary search.
    if (it != m_seq.end())
        m_seq.erase(it);
    if (visible(pos)) {
        const auto at = std::upper_bound(m_seq.begin(), m_seq.end(), pos,
                                         [this](int a, int b) { return compareRows(a, b) < 0; });
        m_seq.insert(at, pos);
    }
    computeRange();
    if (current >= 0 && m_ghost < 0) {
        const int index = indexOfPos(current);
        // A current row that has dropped out of the filter or range leaves the pointer at the end.
        m_index = index >= 0 ? index : count();
    }
}

void Cursor::placeNewRow(int pos)
{
    // Only the new row is tested and placed: rows are often added one at a
    // time by the ten thousand, so nothing here may walk the others.
    m_ghost = -1;
    if (!visible(pos)) {
        m_index = count();
        return;
    }
    // Without an order the new row, having the highest position, goes last.
    auto at = m_seq.end();
    if (activeTag())
        at = std::upper_bound(m_seq.begin(), m_seq.end(), pos, [this](int a, int b) { return compareRows(a, b) < 0; });
    // Taken as a number before the insert, which may invalidate the iterator.
    const int i = int(at - m_seq.begin());
    m_seq.insert(at, pos);
    computeRange();
    // With a window of 2 to 6 and i = 4, the index is 2 ascending and 1 descending.
    m_index = i >= m_lo && i < m_hi ? (m_descending ? m_hi - 1 - i : i - m_lo) : count();
}

// ---- orders, range, filter ----------------------------------------------

bool Cursor::addTag(const Tag &tag)
{
    for (const KeyPart &part : tag.parts)
        if (m_def.fieldIndex(part.field) < 0)
            return false;
    for (int i = 0; i < m_tags.size(); ++i) {
        if (m_tags[i].name.compare(tag.name, Qt::CaseInsensitive) == 0) {
            m_tags[i] = tag;
            // Replacing the active tag needs new field numbers and a new sort; going through
            // setOrder() also clears the range.
            if (i == m_tag)
                setOrder(tag.name, m_descending);
            return true;
        }
    }
    m_tags << tag;
    return true;
}

// A blank name selects record order. An unknown name returns false and leaves the present order,
// range and pointer alone.
bool Cursor::setOrder(const QString &tag, bool descending)
{
    int found = -1;
    if (!tag.trimmed().isEmpty()) {
        for (int i = 0; i < m_tags.size(); ++i)
            if (m_tags[i].name.compare(tag.trimmed(), Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            return false;
    }
    maybeRefresh();
    const int keep = currentPos();
    m_tag = found;
    m_descending = found >= 0 && descending;
    // The range keys were normalized for the previous tag's fields, so they cannot carry over.
    m_hasRange = false;
    rebuildTagFields();
    rebuild(keep);
    emit rowsReset();
    emit recordMoved();
    return true;
}

QString Cursor::order() const
{
    return m_tag >= 0 ? m_tags[m_tag].name : QString();
}

// Searches only inside the current range, with a pair of binary searches that bracket the matching
// rows. A miss, an empty key or no active tag moves the pointer to the end.
bool Cursor::seek(const QVariantList &keyIn)
{
    maybeRefresh();
    m_found = false;
    if (!activeTag() || keyIn.isEmpty()) {
        goEnd();
        return false;
    }
    const QVariantList key = normalizedKey(keyIn);
    const auto begin = m_seq.begin() + m_lo, end = m_seq.begin() + m_hi;
    const auto first = std::partition_point(begin, end, [&](int pos) { return compareKey(pos, key) < 0; });
    const auto last = std::partition_point(first, end, [&](int pos) { return compareKey(pos, key) <= 0; });
    if (first == last) {
        goEnd();
        return false;
    }
    m_found = true;
    // Lands on the first match as displayed. With a window of 0 to 6 and matches at 2 and 3, last
    // is 4: ascending gives index 2, descending gives 6 - 4 = 2, which posAt() reads as m_seq[3].
    moveTo(m_descending ? int(m_seq.begin() + m_hi - last) : int(first - begin));
    return true;
}

void Cursor::setRange(const QVariantList &from, const QVariantList &to)
{
    maybeRefresh();
    if (!activeTag())
        return;
    m_hasRange = true;
    m_rangeFrom = normalizedKey(from);
    m_rangeTo = normalizedKey(to);
    computeRange();
    m_ghost = -1;
    m_index = 0;
    emit rowsReset();
    emit recordMoved();
}

void Cursor::clearRange()
{
    const int keep = currentPos();
    m_hasRange = false;
    // The range only narrows the window over m_seq, so neither the filter nor the sort has to run
    // again.
    computeRange();
    m_ghost = -1;
    const int index = keep >= 0 ? indexOfPos(keep) : -1;
    m_index = index >= 0 ? index : 0;
    emit rowsReset();
    emit recordMoved();
}

void Cursor::setFilter(RowFilter filter)
{
    const int keep = currentPos();
    m_filter = std::move(filter);
    rebuild(keep);
    emit rowsReset();
    emit recordMoved();
}

void Cursor::setShowDeleted(bool show)
{
    if (show == m_showDeleted)
        return;
    const int keep = currentPos();
    m_showDeleted = show;
    rebuild(keep);
    emit rowsReset();
    emit recordMoved();
}

// Looks past the filter and the range at rows the user may not see; rows gone or marked deleted,
// buffered marks included, do not count.
bool Cursor::containsValue(int field, const QVariant &value) const
{
    if (field < 0 || field >= fieldCount())
        return false;
    const Field &f = m_def.fields[field];
    const QVariant wanted = fieldvalue::normalize(f, value);
    for (int pos = 0; pos < m_rows.size(); ++pos)
        if (!m_rows.isGone(pos) && !deletedOf(pos) && fieldvalue::equal(f, valueOf(pos, field), wanted))
            return true;
    return false;
}

} // namespace bw
