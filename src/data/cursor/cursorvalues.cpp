// Cursor: reading and changing values, deleting, recalling and appending rows.

#include "cursor.h"

#include <QCoreApplication>

#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/core/prompt.h"
#include "data/store/store.h"
#include "data/values/fieldvalue.h"

#include <algorithm>

namespace bw {

// An invalid field number gives an invalid QVariant, while a valid field without a current row
// gives that field's blank value.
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

// Asks the store first, so the result can differ from both value() and oldValue() when another
// copy has written the row. Without a current row the list is empty.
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
    // Without a store the values stored are the ones last committed: an
    // edited row holds them as its read values.
    const auto pending = m_pending.constFind(pos);
    for (int f = 0; f < fieldCount(); ++f) {
        if (m_rows.isNew(pos))
            values << m_def.fields[f].blank();
        else
            values << (pending != m_pending.cend() ? pending->old.value(f) : m_data.get(pos, f));
    }
    return values;
}

QVariant Cursor::currentValue(int field) const
{
    if (field < 0 || field >= fieldCount())
        return QVariant();
    // Fetches the whole row for one field; a caller that needs several fields does better with
    // currentValues().
    return currentValues().value(field, m_def.fields[field].blank());
}

// Call this before touching m_data: the first call for a row snapshots its values, delete mark and
// version as the read state that commitPos() and dropPending() rely on. The reference ends with
// the entry, so it must not be used after dropPending().
Cursor::Pending &Cursor::pendingFor(int pos)
{
    auto it = m_pending.find(pos);
    if (it != m_pending.end())
        return *it;
    Pending p;
    p.old = rowValues(pos);
    p.changed = QList<bool>(fieldCount(), false);
    p.deleted = m_rows.isDeleted(pos);
    p.readVersion = m_rows.version(pos);
    return *m_pending.insert(pos, p);
}

void Cursor::dropPending(int pos)
{
    // The row shows the values read again.
    const auto it = m_pending.constFind(pos);
    if (it == m_pending.cend())
        return;
    // The old values live in the entry, so they are copied back before it is erased. The delete
    // mark needs no undoing, as m_rows is not touched while a change is buffered.
    m_data.setRow(pos, it->old);
    m_pending.erase(it);
}

bool Cursor::setValue(const QString &field, const QVariant &value)
{
    const int f = fieldIndex(field);
    if (f < 0) {
        BW_SCOPE();
        Failure failure;
        failure.number = err::VariableNotFound;
        failure.message = QCoreApplication::translate("bw::cursorvalues", "Variable '%1' is not found in %2.").arg(field.toUpper(), m_alias.toUpper());
        failure.procedure = QStringLiteral("Cursor::setValue");
        failure::report(failure);
        return false;
    }
    return setValue(f, value);
}

bool Cursor::setValue(int field, const QVariant &input, const QString &caption)
{
    if (field < 0 || field >= fieldCount())
        return false;
    const int pos = currentPos();
    if (pos < 0)
        return false;
    const Field &f = m_def.fields[field];
    bool ok = true;
    // All checks come before pendingFor(), so a refused value leaves the row and its buffer
    // unchanged.
    const QVariant value = fieldvalue::normalize(f, input, &ok);
    if (!ok || !fieldvalue::fits(f, value)) {
        if (fieldvalue::tooLarge(f, input)) {
            // A number that outgrew its field is the data's, not the
            // caller's: the user is told, by the field's label when known.
            prompt::messagebox(fieldvalue::refusal(f, input, caption.isEmpty() ? f.name.toUpper() : caption),
                               QCoreApplication::translate("bw::cursorvalues", "Invalid Value"), Icon::Stop, Buttons::Ok);
            return false;
        }
        // Screens check what the user typed before they set it; a value of
        // the wrong type here is the caller's fault.
        BW_SCOPE();
        Failure failure;
        failure.number = err::DataTypeMismatch;
        failure.message = QCoreApplication::translate("bw::cursorvalues", "Data type mismatch: \"%1\" for %2.%3.")
                              .arg(input.toString(), m_alias.toUpper(), f.name.toUpper());
        failure.procedure = QStringLiteral("Cursor::setValue");
        failure::report(failure);
        return false;
    }
    Pending &p = pendingFor(pos);
    m_data.set(pos, field, value);
    // The test is against the value read, not the previous one. With 5 read, setting 7 marks the
    // field and setting 5 again clears it, after which the next lines drop an entry with nothing
    // else in it. On a new row any value set counts as a change.
    p.changed[field] = m_rows.isNew(pos) || !fieldvalue::equal(f, value, p.old.value(field));
    if (!m_rows.isNew(pos) && !p.deletedChanged && !p.changed.contains(true))
        dropPending(pos);
    // Only a field of the active tag can move the row in its order; changing another field does
    // not run the filter again here. A ghost is left out because reposition() could put it back
    // into the sequence.
    if (std::find(m_tagFields.begin(), m_tagFields.end(), field) != m_tagFields.end() && m_ghost < 0)
        reposition(pos);
    emit valueChanged(field);
    // The signal goes out before the submit, and in mode 1 the return value is that of the submit,
    // which puts the old values back if it fails.
    return m_mode != 1 || submitNow(pos, "Cursor::setValue");
}

bool Cursor::storedRow(StoredRow *row) const
{
    const int pos = currentPos();
    Store *s = store();
    return s && pos >= 0 && m_rows.rowid(pos) != 0 && s->readRow(m_def, m_rows.rowid(pos), row);
}

// Takes over the edits another cursor holds on its current row, matching fields by name and
// skipping those it lacks. The values read there become this row's old values too, so a commit
// compares against what that cursor started from.
bool Cursor::stageFrom(const Cursor &work)
{
    const int pos = currentPos();
    if (pos < 0 || m_rows.isNew(pos) || !work.hasRow())
        return false;
    Pending &p = pendingFor(pos);
    bool sameRead = true;
    bool reorder = false;
    for (int f = 0; f < fieldCount(); ++f) {
        const int w = work.fieldIndex(m_def.fields[f].name);
        if (w < 0)
            continue;
        const QVariant read = fieldvalue::normalize(m_def.fields[f], work.oldValue(w));
        sameRead = sameRead && fieldvalue::equal(m_def.fields[f], read, p.old[f]);
        p.old[f] = read;
        // States 2 and 4 are the changed ones, for a stored and a new row; an unchanged field
        // contributes the value it was read with.
        const bool changed = work.fieldState(w) == 2 || work.fieldState(w) == 4;
        const QVariant proposed = changed ? fieldvalue::normalize(m_def.fields[f], work.value(w)) : read;
        // Compared before m_data.set() below, while the field still holds the value the row is
        // sorted by.
        if (!fieldvalue::equal(m_def.fields[f], proposed, m_data.get(pos, f))
            && std::find(m_tagFields.begin(), m_tagFields.end(), f) != m_tagFields.end())
            reorder = true;
        m_data.set(pos, f, proposed);
        p.changed[f] = changed && !fieldvalue::equal(m_def.fields[f], proposed, read);
    }
    // Read at another moment than this row: the version says nothing about
    // what the user saw, so the commit compares the values.
    if (!sameRead)
        p.readVersion = -1;
    if (!p.deletedChanged && !p.changed.contains(true))
        dropPending(pos);
    if (reorder && m_ghost < 0)
        reposition(pos);
    return true;
}

// Makes the stored row the new base for this copy's edits. With 1 read, 5 entered here and 3
// stored, the field keeps 5, its old value becomes 3 and it stays changed; had 5 been stored, it
// would no longer count as changed. A field left alone simply takes the stored value.
void Cursor::rebase(const StoredRow &stored)
{
    const int pos = currentPos();
    if (pos < 0 || m_rows.isNew(pos) || stored.values.size() != fieldCount())
        return;
    Pending &p = pendingFor(pos);
    QList<int> shown;
    for (int f = 0; f < fieldCount(); ++f) {
        const QVariant value = fieldvalue::normalize(m_def.fields[f], stored.values[f]);
        if (!p.changed[f]) {
            // Collects only the fields whose displayed value changes, so that the signals at the
            // end can wait until the row is in its new place.
            if (!fieldvalue::equal(m_def.fields[f], m_data.get(pos, f), value))
                shown << f;
            m_data.set(pos, f, value);
        }
        p.old[f] = value;
        p.changed[f] = !fieldvalue::equal(m_def.fields[f], m_data.get(pos, f), value);
    }
    // The next commit is measured against this version, so only a write later than this one makes
    // it compare fields again.
    p.readVersion = stored.version;
    if (!p.deletedChanged && !p.changed.contains(true)) {
        // Nothing of this copy's is left to write: the row is as stored.
        m_rows.setVersion(pos, stored.version);
        dropPending(pos);
    }
    const bool ordered = std::any_of(shown.cbegin(), shown.cend(), [this](int f) {
        return std::find(m_tagFields.begin(), m_tagFields.end(), f) != m_tagFields.end();
    });
    if (ordered && m_ghost < 0)
        reposition(pos);
    for (int f : shown)
        emit valueChanged(f);
}

// 1 is unchanged and 2 changed on a stored row, 3 and 4 the same on a new row. A negative field
// asks about the delete mark instead, and no current row gives 1.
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
    // Only a difference from the stored mark is a change: deleting a row that was stored as
    // deleted and recalled in the buffer cancels out.
    p.deletedChanged = !m_rows.isDeleted(pos);
    if (!m_showDeleted) {
        // The row stays current until the pointer moves on.
        const int index = indexOfPos(pos);
        const auto it = std::find(m_seq.begin(), m_seq.end(), pos);
        if (it != m_seq.end())
            m_seq.erase(it);
        computeRange();
        m_ghost = pos;
        // The index was read before the row was erased, so it marks the gap, and a skip() forward
        // starts with the row that closed it.
        m_index = index >= 0 ? index : m_index;
        emit rowsReset();
    }
    emit rowUpdated(m_rows.recno(pos));
    // On failure submitNow() has already dropped the buffered mark, so visible() accepts the row
    // again and reposition() can insert it.
    if (m_mode == 1 && !submitNow(pos, "Cursor::deleteRow")) {
        // Not deleted: the row is back in its place.
        reposition(pos);
        m_ghost = -1;
        const int index = indexOfPos(pos);
        m_index = index >= 0 ? index : m_index;
        emit rowsReset();
        return false;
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
    // Recalling a row stored as deleted is itself a change to write; recalling one deleted only in
    // the buffer is not.
    p.deletedChanged = m_rows.isDeleted(pos);
    if (!m_rows.isNew(pos) && !p.deletedChanged && !p.changed.contains(true))
        dropPending(pos);
    m_ghost = -1;
    reposition(pos);
    // With the ghost cleared, reposition() holds the pointer on whichever row was at m_index, so
    // the recalled row has to be looked up and made current here.
    const int index = indexOfPos(pos);
    if (index >= 0)
        m_index = index;
    emit rowsReset();
    emit recordMoved();
    return m_mode != 1 || submitNow(pos, "Cursor::recall");
}

bool Cursor::append()
{
    BW_SCOPE();
    // Submits the row being left in modes 2 and 3 while it is still the current one.
    leaveRow();
    QVariantList values;
    for (const Field &f : m_def.fields)
        values << fieldvalue::normalize(f, f.initialValue());
    const int keyField = m_def.autoKeyIndex();
    if (keyField >= 0) {
        qint64 key = 0;
        if (Store *s = store()) {
            // The key is reserved before any row is added, so a failure here leaves the cursor's
            // rows as they were.
            const bool ok = failure::guarded([&](Failure &f) {
                key = s->reserveAutoKey(m_def);
                if (key > 0)
                    return true;
                f.number = s->lastErrorNumber();
                f.message = s->lastError();
                f.procedure = QStringLiteral("Cursor::append");
                return false;
            });
            if (!ok)
                return false;
        } else if (m_kind == Kind::Free) {
            // Takes one more than the highest key, counting deleted and gone rows as well so their
            // numbers are not handed out again. Keys 3, 7 and 5 give 8; no rows give 1.
            for (int pos = 0; pos < m_rows.size(); ++pos)
                key = qMax(key, valueOf(pos, keyField).toLongLong());
            ++key;
        } else {
            return false;
        }
        values[keyField] = QVariant::fromValue(key);
    }
    const int pos = m_data.appendRow(values);
    // The row data and the row records share one position, so each append to m_data needs its
    // match here before anything uses pos. The provisional record number counts down with each new
    // row.
    m_rows.addNew(m_nextNewRecno--);
    // The entry makes the row pending even if nothing is ever typed. Initial values do not count
    // as changes, so fieldState() says 3, yet commitPos() writes all fields of a new row.
    Pending &p = pendingFor(pos);
    p.changed = QList<bool>(fieldCount(), false);
    placeNewRow(pos);
    emit rowsReset();
    emit recordMoved();
    // Submits by position, because a new row the filter hides is not the current one.
    return m_mode != 1 || submitNow(pos, "Cursor::append");
}

// Adds a row as already stored, with no pending entry and no submit. Missing trailing values take
// the field's initial value, and no automatic key is generated.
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

} // namespace bw
