#include "procedures.h"

#include <QCoreApplication>

#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/core/prompt.h"
#include "data/session/datasession.h"
#include "data/values/fieldvalue.h"

namespace bw {

QString &pcalias()
{
    static QString alias;
    return alias;
}

namespace {

// Commits; a store that is busy, closed or broken goes to the error
// handler, which may have the same commit run again. Conflicts, refusals
// and rows gone are the caller's to resolve, after a retry as well.
CommitResult commitRetrying(Cursor &cursor, bool allRows, bool force)
{
    CommitResult result;
    failure::guarded([&](Failure &f) {
        result = cursor.commit(allRows, force);
        if (result.status != CommitStatus::Busy && result.status != CommitStatus::Failed)
            return true;
        f.number = result.errorNumber ? result.errorNumber : err::TableNotAccessible;
        f.message = result.message;
        f.procedure = QStringLiteral("dalmupdate");
        f.source = QStringLiteral("TABLEUPDATE(%1, %2, \"%3\")")
                       .arg(allRows ? QStringLiteral(".T.") : QStringLiteral("0"),
                            force ? QStringLiteral(".T.") : QStringLiteral(".F."), cursor.alias().toUpper());
        return false;
    });
    return result;
}

bool integrityFailure(const QString &alias)
{
    LogRIFailure(true, alias);
    prompt::messagebox(QCoreApplication::translate("bw::dalmupdate", "This operation could not be completed due to Database Integrity constraints."),
                       QStringLiteral("Error"), Icon::Stop, Buttons::Ok);
    return false;
}

// The row was deleted by another user: this copy's changes stay in the
// buffer, so that nothing typed is lost until the user decides.
bool rowGone()
{
    prompt::messagebox(QCoreApplication::translate("bw::dalmupdate", "Another user has deleted this record, so your changes could not be saved. "
                                      "They are kept until you cancel them."),
                       QCoreApplication::translate("bw::dalmupdate", "Problem Saving Record!"), Icon::Exclamation, Buttons::Ok);
    return false;
}

// What a commit that did not end in a conflict comes to.
bool settled(const Cursor &cursor, const CommitResult &result)
{
    switch (result.status) {
    case CommitStatus::Ok: return true;
    case CommitStatus::Integrity: return integrityFailure(cursor.alias());
    case CommitStatus::Gone: return rowGone();
    case CommitStatus::Conflict:
    case CommitStatus::Busy:
    case CommitStatus::Failed: break; // told by the error handler
    }
    return false;
}

// Whether this copy and the stored row changed a field of the current row
// to different values.
bool collides(const Cursor &cursor, const StoredRow &stored)
{
    for (int f = 0; f < cursor.fieldCount(); ++f) {
        const Field &field = cursor.field(f);
        const QVariant old = cursor.oldValue(f);
        const QVariant mine = cursor.value(f);
        const QVariant theirs = stored.values.value(f);
        const bool otherChanged = !fieldvalue::equal(field, old, theirs);
        const bool thisChanged = !fieldvalue::equal(field, mine, old);
        if (otherChanged && thisChanged && !fieldvalue::equal(field, mine, theirs))
            return true;
    }
    return false;
}

// The user's choice in a collision: true to overwrite the other's changes.
bool overwriteAsked()
{
    return prompt::messagebox(
               QCoreApplication::translate("bw::dalmupdate", "Another user also changed this record. Do you want to overwrite their changes (OK), "
                              "or cancel your own changes (Cancel)?"),
               QCoreApplication::translate("bw::dalmupdate", "Problem Saving Record!"), Icon::Exclamation, Buttons::OkCancel)
        == Answer::Ok;
}

// The field-by-field merge of the current row, written guarded by the
// version of the stored row it merged with; a copy that saved in between
// makes it a conflict again, and the merge runs again on what it saved.
bool mergeAndWrite(Cursor &cursor)
{
    for (;;) {
        StoredRow stored;
        if (!cursor.storedRow(&stored)) // removed meanwhile, or the store failed: the commit says which
            return settled(cursor, commitRetrying(cursor, false, false));
        if (stored.deleted && !cursor.isDeleted() && cursor.fieldState(-1) == 1)
            return rowGone();
        if (!overwriteasked(cursor, stored)) {
            cursor.revert(true);
            return true;
        }
        // Fields only the other user changed keep their change; this copy's
        // changed fields (the overwriting ones included) are written.
        cursor.rebase(stored);
        const CommitResult result = commitRetrying(cursor, false, false);
        if (result.status != CommitStatus::Conflict)
            return settled(cursor, result);
    }
}

} // namespace

bool overwriteasked(const Cursor &cursor, const StoredRow &stored)
{
    return !collides(cursor, stored) || overwriteAsked();
}

bool dalmupdate(DataSession &ds)
{
    return dalmupdate(ds, true, false, QString());
}

bool dalmupdate(DataSession &ds, bool allRows, bool force, const QString &aliasIn)
{
    BW_SCOPE();
    const QString alias = aliasIn.trimmed().isEmpty() ? ds.selectedAlias() : aliasIn.trimmed();
    pcalias() = alias;
    Cursor *cursor = ds.cursor(alias);
    if (!cursor)
        return true;
    if (cursor->bufferMode() != 5) {
        cursor->setBufferMode(5);
        return false;
    }
    const CommitResult result = commitRetrying(*cursor, allRows, force);
    if (result.status != CommitStatus::Conflict)
        return settled(*cursor, result);
    if (cursor->firstModified(cursor->recno()) == 0)
        return HandleUpdateConflict(ds, alias);
    const Answer answer = prompt::messagebox(
        QCoreApplication::translate("bw::dalmupdate", "Another user recently updated the cursor %1. Do you want to Overwrite the other user's "
                       "changes (OK), or Cancel your own changes (Cancel)?")
            .arg(cursor->alias().toUpper()),
        QCoreApplication::translate("bw::dalmupdate", "An Update Conflict Has Occurred"), Icon::Exclamation, Buttons::OkCancel);
    if (answer == Answer::Ok)
        return settled(*cursor, commitRetrying(*cursor, true, true));
    cursor->revert(true);
    return true;
}

namespace {
// Puts the table's row of `key` current; one refresh when it is not found,
// for a row another copy added since the table was read.
bool findKey(Cursor &table, int keyField, qint64 key)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Tag *tag = nullptr;
        for (const Tag &t : table.definition().tags)
            if (t.name == table.order() && t.parts.size() == 1 && t.parts[0].field == table.fieldName(keyField))
                tag = &t;
        if (tag) {
            if (table.seek(QVariant(key)))
                return true;
        } else {
            for (int i = 0; i < table.count(); ++i)
                if (table.valueAt(i, keyField).toLongLong() == key)
                    return table.goIndex(i);
        }
        if (attempt == 0 && !table.refresh())
            return false;
    }
    return false;
}

// The working row takes the table row's values as its committed state.
void takeRow(Cursor &work, const Cursor &table)
{
    for (int f = 0; f < work.fieldCount(); ++f) {
        const int t = table.fieldIndex(work.fieldName(f));
        if (t >= 0)
            work.setValue(f, table.value(t));
    }
    work.commit(false, false);
}
} // namespace

bool writeback(DataSession &ds, const QString &workAlias, const QString &tableAlias, const QString &keyField)
{
    BW_SCOPE();
    Cursor *work = ds.cursor(workAlias);
    Cursor *table = ds.cursor(tableAlias);
    if (!work || !table || !work->hasRow())
        return false;
    const int keyInWork = work->fieldIndex(keyField);
    const int keyInTable = table->fieldIndex(keyField);
    if (keyInWork < 0 || keyInTable < 0)
        return false;
    const qint64 key = work->value(keyInWork).toLongLong();
    if (key == 0) {
        if (!table->append())
            return false;
        for (int f = 0; f < table->fieldCount(); ++f) {
            const int w = work->fieldIndex(table->fieldName(f));
            if (f != keyInTable && w >= 0 && !table->setValue(f, work->value(w))) {
                table->revert(false);
                return false;
            }
        }
        if (!dalmupdate(ds, false, false, tableAlias)) {
            table->revert(false);
            return false;
        }
        takeRow(*work, *table);
        return true;
    }
    bool changed = false;
    for (int f = 0; f < work->fieldCount() && !changed; ++f)
        changed = work->fieldState(f) == 2 || work->fieldState(f) == 4;
    if (!changed) {
        // Nothing to write; the row shows what others saved meanwhile.
        work->revert(false);
        if (table->refresh() && findKey(*table, keyInTable, key))
            takeRow(*work, *table);
        return true;
    }
    if (!findKey(*table, keyInTable, key) || !table->stageFrom(*work))
        return rowGone();
    if (!dalmupdate(ds, false, false, tableAlias)) {
        table->revert(false); // the working row keeps the user's changes
        return false;
    }
    takeRow(*work, *table);
    return true;
}

bool tellrefusal(CommitStatus status, const QString &alias)
{
    if (status == CommitStatus::Integrity)
        return integrityFailure(alias);
    if (status == CommitStatus::Gone)
        return rowGone();
    return false;
}

void settleconflicts(DataSession &ds, const QString &alias, bool allRows)
{
    BW_SCOPE();
    Cursor *cursor = ds.cursor(alias);
    if (!cursor || !cursor->hasPending())
        return;
    QList<int> recnos;
    if (allRows) {
        for (int recno = cursor->firstModified(0); recno > 0; recno = cursor->firstModified(recno))
            recnos << recno;
    } else if (cursor->hasRow()) {
        recnos << cursor->recno();
    }
    const int at = cursor->recno();
    for (int recno : std::as_const(recnos)) {
        if (!cursor->goRecno(recno) || cursor->isNewRow() || cursor->isDeleted())
            continue;
        StoredRow stored;
        // A row gone or deleted meanwhile is the write's to tell.
        if (!cursor->storedRow(&stored) || stored.deleted)
            continue;
        if (collides(*cursor, stored) && !overwriteAsked())
            cursor->revert(false);
        else
            cursor->rebase(stored);
    }
    cursor->goRecno(at);
}

bool HandleUpdateConflict(DataSession &ds, const QString &alias)
{
    BW_SCOPE();
    Cursor *cursor = ds.cursor(alias);
    if (!cursor)
        return true;
    const QString remembered = ds.selectedAlias();
    ds.select(alias);
    const bool saved = mergeAndWrite(*cursor);
    ds.select(remembered);
    return saved;
}

} // namespace bw
