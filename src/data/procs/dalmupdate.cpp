#include "procedures.h"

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
bool integrityFailure(const QString &alias)
{
    LogRIFailure(true, alias);
    prompt::messagebox(QStringLiteral("This operation could not be completed due to Database Integrity constraints."),
                       QStringLiteral("Error"), Icon::Stop, Buttons::Ok);
    return false;
}

// Failures other than conflicts after a commit: integrity refusals are
// logged and told; the rest goes to the error handler, which may retry.
bool otherFailure(Cursor &cursor, CommitResult result, bool allRows, bool force)
{
    for (;;) {
        if (result.status == CommitStatus::Integrity)
            return integrityFailure(cursor.alias());
        Failure f;
        f.number = result.errorNumber ? result.errorNumber : err::TableNotAccessible;
        f.message = result.message;
        f.procedure = QStringLiteral("dalmupdate");
        f.source = QStringLiteral("TABLEUPDATE(%1, %2, \"%3\")")
                       .arg(allRows ? QStringLiteral(".T.") : QStringLiteral("0"),
                            force ? QStringLiteral(".T.") : QStringLiteral(".F."), cursor.alias().toUpper());
        if (failure::report(f) != Resolution::Retry)
            return false;
        result = cursor.commit(allRows, force);
        if (result.ok())
            return true;
        if (result.status == CommitStatus::Conflict)
            return false;
    }
}

bool forced(Cursor &cursor, bool allRows)
{
    const CommitResult result = cursor.commit(allRows, true);
    return result.ok() || otherFailure(cursor, result, allRows, true);
}
} // namespace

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
    const CommitResult result = cursor->commit(allRows, force);
    if (result.ok())
        return true;
    if (result.status != CommitStatus::Conflict)
        return otherFailure(*cursor, result, allRows, force);
    if (cursor->firstModified(cursor->recno()) == 0)
        return HandleUpdateConflict(ds);
    const Answer answer = prompt::messagebox(
        QStringLiteral("Another user recently updated the cursor %1. Do you want to Overwrite the other user's "
                       "changes (OK), or Cancel your own changes (Cancel)?")
            .arg(cursor->alias().toUpper()),
        QStringLiteral("An Update Conflict Has Occurred"), Icon::Exclamation, Buttons::OkCancel);
    if (answer == Answer::Ok)
        return forced(*cursor, true);
    cursor->revert(true);
    return true;
}

bool HandleUpdateConflict(DataSession &ds)
{
    BW_SCOPE();
    const QString remembered = ds.selectedAlias();
    ds.select(pcalias());
    Cursor *cursor = ds.cursor(pcalias());
    if (!cursor) {
        ds.select(remembered);
        return true;
    }
    const QVariantList current = cursor->currentValues();
    bool conflict = false;
    for (int f = 0; f < cursor->fieldCount(); ++f) {
        const Field &field = cursor->field(f);
        const QVariant old = cursor->oldValue(f);
        const QVariant mine = cursor->value(f);
        const QVariant theirs = current.value(f);
        const bool otherChanged = !fieldvalue::equal(field, old, theirs);
        const bool thisChanged = !fieldvalue::equal(field, mine, old);
        const bool sameChange = fieldvalue::equal(field, mine, theirs);
        if (otherChanged && !thisChanged)
            cursor->takeStoredValue(f, theirs); // the other user's change is kept, not written again
        else if (otherChanged && !sameChange)
            conflict = true;
    }
    bool saved = true;
    if (conflict) {
        const Answer answer = prompt::messagebox(
            QStringLiteral("Another user also changed this record. Do you want to overwrite their changes (OK), "
                           "or cancel your own changes (Cancel)?"),
            QStringLiteral("Problem Saving Record!"), Icon::Exclamation, Buttons::OkCancel);
        if (answer == Answer::Ok)
            saved = forced(*cursor, false);
        else
            cursor->revert(true);
    } else {
        saved = forced(*cursor, false);
    }
    ds.select(remembered);
    return saved;
}

} // namespace bw
