#include "cursor.h"
#include "cellfill.h"
#include "sortkeys.h"

#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/core/prompt.h"
#include "data/store/store.h"
#include "data/values/cellcode.h"
#include "data/values/decimal.h"
#include "data/values/fieldvalue.h"

#include <algorithm>

namespace bw {

namespace {
// An immediate write (unbuffered mode) that failed goes to the error handler.
void reportWriteFailure(const CommitResult &result, const char *procedure)
{
    Failure failure;
    failure.number = result.errorNumber;
    failure.message = result.message;
    failure.procedure = QLatin1String(procedure);
    failure::report(failure);
}
} // namespace

Cursor::Cursor(Store *store, TableDef def, const QString &alias, QObject *parent)
    : QObject(parent), m_store(store), m_def(std::move(def)), m_alias(alias), m_kind(Kind::Table),
      m_storeSerial(store ? store->serial() : 0)
{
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
    if (Store *s = store()) {
        if (m_exclusive)
            s->usage().releaseExclusive(m_def.name);
        else
            s->usage().release(m_def.name);
    }
}

Store *Cursor::store() const
{
    return m_kind == Kind::Table && Store::alive(m_store, m_storeSerial) ? m_store : nullptr;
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
            *error = QStringLiteral("The database is closed.");
        return false;
    }
    // Pending changes survive a reload when their rows still exist.
    QHash<qint64, Pending> kept;
    QList<QPair<QVariantList, Pending>> added;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (m_rows.isNew(it.key()))
            added.append({it->proposed, *it});
        else
            kept.insert(m_rows.rowid(it.key()), *it);
    }
    clearRows();
    TableLoad load(m_data, m_rows, m_def.fields, m_maxVersion);
    const bool ok = s->loadCells(m_def, load);
    if (!ok && error)
        *error = s->lastError();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        const int pos = m_rows.posOfRowid(it.key());
        if (pos >= 0)
            m_pending.insert(pos, *it);
    }
    for (const auto &entry : added) {
        const int pos = m_data.appendRow(entry.first);
        m_rows.addNew(m_nextNewRecno--);
        m_pending.insert(pos, entry.second);
    }
    m_data.squeeze();
    m_rows.squeeze();
    m_sinceRead.start();
    rebuild(-1);
    return ok;
}

int Cursor::posAt(int index) const
{
    return m_descending ? m_seq[size_t(m_hi - 1 - index)] : m_seq[size_t(m_lo + index)];
}

int Cursor::currentPos() const
{
    if (m_ghost >= 0)
        return m_ghost;
    return m_index >= 0 && m_index < count() ? posAt(m_index) : -1;
}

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

QVariant Cursor::valueOf(int pos, int field) const
{
    if (!m_pending.isEmpty()) {
        const auto it = m_pending.constFind(pos);
        if (it != m_pending.cend())
            return it->proposed.value(field);
    }
    return m_data.get(pos, field);
}

bool Cursor::deletedOf(int pos) const
{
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
        const bool fast = m_pending.isEmpty() || (!m_pending.contains(a) && !m_pending.contains(b));
        for (size_t j = 0; j < m_tagFields.size(); ++j) {
            const int f = m_tagFields[j];
            if (f < 0)
                continue;
            const KeyPart::Kind kind = tag->parts[int(j)].kind;
            int c = 0;
            if (fast) {
                c = m_data.compareRows(a, b, f, caseless, kind);
            } else if (kind == KeyPart::Clock12) {
                c = QString::compare(fieldvalue::clock12Key(valueOf(a, f).toString()),
                                     fieldvalue::clock12Key(valueOf(b, f).toString()));
            } else {
                c = fieldvalue::compare(m_def.fields[f], valueOf(a, f), valueOf(b, f), caseless);
            }
            if (c != 0)
                return c;
        }
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

QVariantList Cursor::normalizedKey(const QVariantList &key) const
{
    QVariantList result;
    const Tag *tag = activeTag();
    if (!tag)
        return result;
    for (int j = 0; j < key.size() && j < int(m_tagFields.size()); ++j) {
        const int f = m_tagFields[size_t(j)];
        result << (f < 0 ? key[j] : fieldvalue::normalize(m_def.fields[f], key[j]));
    }
    return result;
}

int Cursor::compareKey(int pos, const QVariantList &key) const
{
    const Tag *tag = activeTag();
    for (int j = 0; j < key.size(); ++j) {
        const int f = m_tagFields[size_t(j)];
        if (f < 0)
            continue;
        const Field &field = m_def.fields[f];
        int c = 0;
        if (field.type == FieldType::Text || field.type == FieldType::Memo) {
            QString row = valueOf(pos, f).toString();
            QString wanted = key[j].toString();
            if (tag->parts[j].kind == KeyPart::Clock12) {
                row = fieldvalue::clock12Key(row);
                wanted = fieldvalue::clock12Key(wanted);
            }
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

void Cursor::sortSeq()
{
    const auto full = [this](int a, int b) { return compareRows(a, b) < 0; };
    // Pending rows are ordered by their proposed values, which the keys do
    // not see.
    if (!m_pending.isEmpty() || m_seq.size() < 64) {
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
    const int current = currentPos();
    const auto it = std::find(m_seq.begin(), m_seq.end(), pos);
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
    const int i = int(at - m_seq.begin());
    m_seq.insert(at, pos);
    computeRange();
    m_index = i >= m_lo && i < m_hi ? (m_descending ? m_hi - 1 - i : i - m_lo) : count();
}

// ---- pointer ------------------------------------------------------------

int Cursor::recno() const
{
    const int pos = currentPos();
    if (pos >= 0)
        return m_rows.recno(pos);
    if (m_index < 0 && count() > 0)
        return m_rows.recno(posAt(0));
    return reccount() + 1;
}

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
    Failure f;
    f.number = result.status == CommitStatus::Conflict ? err::UpdateConflict : result.errorNumber;
    f.message = result.status == CommitStatus::Conflict
        ? QStringLiteral("Update conflict in %1.").arg(m_alias.toUpper())
        : result.message;
    f.procedure = QStringLiteral("Cursor::leaveRow");
    failure::report(f);
    return false;
}

void Cursor::moveTo(int index)
{
    index = qBound(-1, index, count());
    if (index == m_index && m_ghost < 0)
        return;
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
    m_ghost = pos;
    emit recordMoved();
}

void Cursor::maybeRefresh()
{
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

// ---- orders, range, filter ----------------------------------------------

QStringList Cursor::tagNames() const
{
    QStringList names;
    for (const Tag &t : m_tags)
        names << t.name;
    return names;
}

bool Cursor::addTag(const Tag &tag)
{
    for (const KeyPart &part : tag.parts)
        if (m_def.fieldIndex(part.field) < 0)
            return false;
    for (int i = 0; i < m_tags.size(); ++i) {
        if (m_tags[i].name.compare(tag.name, Qt::CaseInsensitive) == 0) {
            m_tags[i] = tag;
            if (i == m_tag)
                setOrder(tag.name, m_descending);
            return true;
        }
    }
    m_tags << tag;
    return true;
}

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

// ---- values -------------------------------------------------------------

QVariant Cursor::value(int field) const
{
    if (field < 0 || field >= fieldCount())
        return QVariant();
    const int pos = currentPos();
    return pos < 0 ? m_def.fields[field].blank() : valueOf(pos, field);
}

QVariant Cursor::oldValue(int field) const
{
    if (field < 0 || field >= fieldCount())
        return QVariant();
    const int pos = currentPos();
    if (pos < 0)
        return m_def.fields[field].blank();
    const auto it = m_pending.constFind(pos);
    return it != m_pending.cend() ? it->old.value(field) : m_data.get(pos, field);
}

QVariantList Cursor::currentValues() const
{
    QVariantList values;
    const int pos = currentPos();
    if (pos < 0)
        return values;
    Store *s = store();
    StoredRow row;
    if (s && m_rows.rowid(pos) != 0 && s->readRow(m_def, m_rows.rowid(pos), &row))
        return row.values;
    for (int f = 0; f < fieldCount(); ++f)
        values << (m_rows.isNew(pos) ? m_def.fields[f].blank() : m_data.get(pos, f));
    return values;
}

QVariant Cursor::currentValue(int field) const
{
    if (field < 0 || field >= fieldCount())
        return QVariant();
    return currentValues().value(field, m_def.fields[field].blank());
}

Cursor::Pending &Cursor::pendingFor(int pos)
{
    auto it = m_pending.find(pos);
    if (it != m_pending.end())
        return *it;
    Pending p;
    for (int f = 0; f < fieldCount(); ++f)
        p.old << m_data.get(pos, f);
    p.proposed = p.old;
    p.changed = QList<bool>(fieldCount(), false);
    p.deleted = m_rows.isDeleted(pos);
    p.readVersion = m_rows.version(pos);
    return *m_pending.insert(pos, p);
}

void Cursor::dropPending(int pos)
{
    m_pending.remove(pos);
}

bool Cursor::setValue(const QString &field, const QVariant &value)
{
    const int f = fieldIndex(field);
    if (f < 0) {
        BW_SCOPE();
        Failure failure;
        failure.number = err::VariableNotFound;
        failure.message = QStringLiteral("Variable '%1' is not found in %2.").arg(field.toUpper(), m_alias.toUpper());
        failure.procedure = QStringLiteral("Cursor::setValue");
        failure::report(failure);
        return false;
    }
    return setValue(f, value);
}

bool Cursor::setValue(int field, const QVariant &input)
{
    if (field < 0 || field >= fieldCount())
        return false;
    const int pos = currentPos();
    if (pos < 0)
        return false;
    const Field &f = m_def.fields[field];
    bool ok = true;
    const QVariant value = fieldvalue::normalize(f, input, &ok);
    if (!ok) {
        prompt::messagebox(QStringLiteral("\"%1\" is not a valid value for %2.").arg(input.toString(), f.name.toUpper()),
                           QStringLiteral("Invalid Value"), Icon::Stop, Buttons::Ok);
        return false;
    }
    Pending &p = pendingFor(pos);
    p.proposed[field] = value;
    p.changed[field] = m_rows.isNew(pos) || !fieldvalue::equal(f, value, p.old.value(field));
    if (!m_rows.isNew(pos) && !p.deletedChanged && !p.changed.contains(true))
        dropPending(pos);
    if (std::find(m_tagFields.begin(), m_tagFields.end(), field) != m_tagFields.end() && m_ghost < 0)
        reposition(pos);
    emit valueChanged(field);
    if (m_mode == 1 && m_pending.contains(pos)) {
        BW_SCOPE();
        const CommitResult result = commitPos(pos, true);
        if (!result.ok()) {
            dropPending(pos);
            reportWriteFailure(result, "Cursor::setValue");
            return false;
        }
    }
    return true;
}

bool Cursor::takeStoredValue(int field, const QVariant &input)
{
    const int pos = currentPos();
    if (field < 0 || field >= fieldCount() || pos < 0 || m_rows.isNew(pos))
        return false;
    const QVariant value = fieldvalue::normalize(m_def.fields[field], input);
    Pending &p = pendingFor(pos);
    p.old[field] = value;
    p.proposed[field] = value;
    p.changed[field] = false;
    if (!p.deletedChanged && !p.changed.contains(true))
        dropPending(pos);
    if (std::find(m_tagFields.begin(), m_tagFields.end(), field) != m_tagFields.end() && m_ghost < 0)
        reposition(pos);
    emit valueChanged(field);
    return true;
}

int Cursor::fieldState(int field) const
{
    const int pos = currentPos();
    if (pos < 0)
        return 1;
    const bool isNew = m_rows.isNew(pos);
    const auto it = m_pending.constFind(pos);
    bool changed = false;
    if (it != m_pending.cend())
        changed = field < 0 ? it->deletedChanged : it->changed.value(field);
    return isNew ? (changed ? 4 : 3) : (changed ? 2 : 1);
}

QString Cursor::fieldStates() const
{
    QString states = QString::number(fieldState(-1));
    for (int f = 0; f < fieldCount(); ++f)
        states += QString::number(fieldState(f));
    return states;
}

bool Cursor::isDeleted() const
{
    const int pos = currentPos();
    return pos >= 0 && deletedOf(pos);
}

bool Cursor::isNewRow() const
{
    const int pos = currentPos();
    return pos >= 0 && m_rows.isNew(pos);
}

bool Cursor::deleteRow()
{
    const int pos = currentPos();
    if (pos < 0)
        return false;
    Pending &p = pendingFor(pos);
    if (p.deleted)
        return true;
    p.deleted = true;
    p.deletedChanged = !m_rows.isDeleted(pos);
    if (!m_showDeleted) {
        // The row stays current until the pointer moves on.
        const int index = indexOfPos(pos);
        const auto it = std::find(m_seq.begin(), m_seq.end(), pos);
        if (it != m_seq.end())
            m_seq.erase(it);
        computeRange();
        m_ghost = pos;
        m_index = index >= 0 ? (m_descending ? index : index) : m_index;
        emit rowsReset();
    }
    emit rowUpdated(m_rows.recno(pos));
    if (m_mode == 1) {
        BW_SCOPE();
        const CommitResult result = commitPos(pos, true);
        if (!result.ok()) {
            dropPending(pos);
            reposition(pos);
            m_ghost = -1;
            const int index = indexOfPos(pos);
            m_index = index >= 0 ? index : m_index;
            emit rowsReset();
            reportWriteFailure(result, "Cursor::deleteRow");
            return false;
        }
    }
    return true;
}

bool Cursor::recall()
{
    const int pos = currentPos();
    if (pos < 0 || !deletedOf(pos))
        return false;
    Pending &p = pendingFor(pos);
    p.deleted = false;
    p.deletedChanged = m_rows.isDeleted(pos);
    if (!m_rows.isNew(pos) && !p.deletedChanged && !p.changed.contains(true))
        dropPending(pos);
    m_ghost = -1;
    reposition(pos);
    const int index = indexOfPos(pos);
    if (index >= 0)
        m_index = index;
    emit rowsReset();
    emit recordMoved();
    if (m_mode == 1 && m_pending.contains(pos)) {
        const CommitResult result = commitPos(pos, true);
        if (!result.ok()) {
            dropPending(pos);
            reportWriteFailure(result, "Cursor::recall");
            return false;
        }
    }
    return true;
}

bool Cursor::append()
{
    BW_SCOPE();
    leaveRow();
    QVariantList values;
    for (const Field &f : m_def.fields)
        values << fieldvalue::normalize(f, f.initialValue());
    const int keyField = m_def.autoKeyIndex();
    if (keyField >= 0) {
        qint64 key = 0;
        if (Store *s = store()) {
            const bool ok = failure::guarded([&](Failure &f) {
                key = s->reserveAutoKey(m_def);
                if (key > 0)
                    return true;
                f.number = s->lastErrorKind() == StoreError::Busy ? err::RecordInUse : err::TableNotAccessible;
                f.message = s->lastError();
                f.procedure = QStringLiteral("Cursor::append");
                return false;
            });
            if (!ok)
                return false;
        } else if (m_kind == Kind::Free) {
            for (int pos = 0; pos < m_rows.size(); ++pos)
                key = qMax(key, valueOf(pos, keyField).toLongLong());
            ++key;
        } else {
            return false;
        }
        values[keyField] = QVariant::fromValue(key);
    }
    const int pos = m_data.appendRow(values);
    m_rows.addNew(m_nextNewRecno--);
    Pending &p = pendingFor(pos);
    p.changed = QList<bool>(fieldCount(), false);
    placeNewRow(pos);
    emit rowsReset();
    emit recordMoved();
    if (m_mode == 1) {
        const CommitResult result = commitPos(pos, true);
        if (!result.ok()) {
            reportWriteFailure(result, "Cursor::append");
            return false;
        }
    }
    return true;
}

bool Cursor::appendValues(const QVariantList &valuesIn)
{
    if (m_kind != Kind::Free)
        return false;
    QVariantList values;
    for (int f = 0; f < fieldCount(); ++f)
        values << fieldvalue::normalize(m_def.fields[f], valuesIn.value(f, m_def.fields[f].initialValue()));
    const int pos = addStoredRow(0, 0, false, values);
    placeNewRow(pos);
    emit rowsReset();
    emit recordMoved();
    return true;
}

// ---- buffering and commit -----------------------------------------------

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
    QVariantList stored = it->proposed;
    if (m_kind == Kind::Table) {
        Store *s = store();
        if (!s) {
            result.status = CommitStatus::Failed;
            result.errorNumber = err::TableNotAccessible;
            result.message = QStringLiteral("The database is closed.");
            return result;
        }
        RowWrite write;
        write.rowid = m_rows.rowid(pos);
        write.readVersion = it->readVersion;
        write.oldValues = it->old;
        write.values = it->proposed;
        write.changed = isNew ? QList<bool>(fieldCount(), true) : it->changed;
        write.deleted = it->deleted;
        write.deletedChanged = it->deletedChanged;
        const WriteOutcome outcome = s->writeRow(m_def, write, force);
        switch (outcome.status) {
        case WriteStatus::Ok: break;
        case WriteStatus::Conflict: result.status = CommitStatus::Conflict; break;
        case WriteStatus::Integrity: result.status = CommitStatus::Integrity; break;
        case WriteStatus::Busy: result.status = CommitStatus::Busy; break;
        case WriteStatus::Failed: result.status = CommitStatus::Failed; break;
        }
        if (!result.ok()) {
            result.message = outcome.message;
            result.errorNumber = outcome.status == WriteStatus::Conflict ? err::UpdateConflict : outcome.errorNumber;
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
        if (m_rows.isNew(pos)) {
            m_rows.setGone(pos);
            if (keep == pos)
                keep = -1;
        }
        m_pending.remove(pos);
    }
    rebuild(keep);
    // Reverted rows show what is stored now, others' changes included.
    if (m_kind == Kind::Table)
        refresh();
    emit rowsReset();
    emit recordMoved();
    return int(positions.size());
}

bool Cursor::refresh()
{
    Store *s = store();
    if (m_kind == Kind::Free)
        return true;
    if (!s)
        return false;
    m_sinceRead.start();
    qint64 storedCount = 0, maxVersion = 0;
    if (!s->tableState(m_def.name, &storedCount, &maxVersion))
        return false;
    const int keep = currentPos();
    if (storedCount < reccount()) {
        // Rows were removed for good (emptied or packed): read everything.
        const int keepRecno = keep >= 0 ? m_rows.recno(keep) : 0;
        const bool ok = reloadAll(nullptr);
        const int pos = keepRecno > 0 ? posOfRecno(keepRecno) : -1;
        const int index = pos >= 0 ? indexOfPos(pos) : -1;
        m_index = index >= 0 ? index : 0;
        emit rowsReset();
        emit recordMoved();
        return ok;
    }
    if (maxVersion <= m_maxVersion && storedCount == reccount())
        return true;
    bool changed = false;
    const qint64 since = m_maxVersion;
    const bool ok = s->loadRows(
        m_def, since,
        [&](StoredRow &&row) {
            changed = true;
            const int pos = m_rows.posOfRowid(row.rowid);
            if (pos < 0) {
                addStoredRow(row.rowid, row.version, row.deleted, row.values);
                return;
            }
            m_data.setRow(pos, row.values);
            m_rows.setVersion(pos, row.version);
            m_rows.setDeleted(pos, row.deleted);
            m_maxVersion = qMax(m_maxVersion, row.version);
        },
        Stamps::AsNumbers);
    m_maxVersion = qMax(m_maxVersion, maxVersion);
    if (changed) {
        const bool ghost = m_ghost >= 0;
        const int ghostIndex = m_index;
        rebuild(keep);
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
        Store *s = store();
        if (!s || !s->zap(m_def.name))
            return false;
    }
    clearRows();
    emit rowsReset();
    emit recordMoved();
    return true;
}

bool Cursor::replaceRows(const QList<QVariantList> &rows)
{
    if (m_kind != Kind::Free)
        return false;
    clearRows();
    // One row buffer for all rows; values already canonical pass as they are.
    QVariantList values(fieldCount());
    for (const QVariantList &row : rows) {
        for (int f = 0; f < fieldCount(); ++f) {
            const Field &field = m_def.fields[f];
            const QVariant &v = f < row.size() ? row[f] : QVariant();
            values[f] = cellcode::isCanonical(field, v) ? v : fieldvalue::normalize(field, v);
        }
        addStoredRow(0, 0, false, values);
    }
    rebuild(-1);
    emit rowsReset();
    emit recordMoved();
    return true;
}

bool Cursor::replaceRowsFrom(const CellRead &read, const std::function<void()> &started)
{
    if (m_kind != Kind::Free)
        return false;
    bool cleared = false;
    CursorFill fill(
        m_data, m_def.fields,
        [&] {
            if (started)
                started();
            clearRows();
            cleared = true;
        },
        [this] { m_rows.addStored(0, 0, false); });
    const bool filled = read(fill);
    if (!cleared)
        return false;
    if (!filled)
        clearRows();
    rebuild(-1);
    emit rowsReset();
    emit recordMoved();
    return filled;
}

qsizetype Cursor::memoryBytes() const
{
    return m_data.memoryBytes() + m_rows.memoryBytes() + qsizetype(m_seq.capacity() * sizeof(int));
}

} // namespace bw
