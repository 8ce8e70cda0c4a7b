/*
 * The shared steps for editing a screen's tables: append, store, revert, delete, and the question
 * about unsaved changes. The functions find the table by alias in the session; the row operations
 * go through opencursor, which reports a missing one, and storing goes through dalmupdate.
 * Questions to the user come before any change is made. The message about required fields also
 * takes the focus back to the first field that failed.
 */
#include "editops.h"

#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"

#include "mandatorywalk.h"

#include "framework/binding/returnfocus.h"

#include <QCoreApplication>
#include <QWidget>

namespace bw::editops {

// Returns nullptr after reporting, also for a null session, so callers must test the result before
// they use the cursor or the session.
Cursor *opencursor(DataSession *ds, const QString &alias)
{
    Cursor *c = ds ? ds->cursor(alias.trimmed()) : nullptr;
    if (!c) {
        // A screen naming a table it did not open is the program's fault.
        Failure failure;
        failure.number = err::AliasNotFound;
        failure.message = QCoreApplication::translate("bw::editops", "Alias '%1' is not found.").arg(alias.trimmed().toUpper());
        failure.procedure = QStringLiteral("opencursor");
        failure::report(failure);
    }
    return c;
}

bool appendrow(DataSession *ds, const QString &alias)
{
    BW_SCOPE();
    Cursor *c = opencursor(ds, alias);
    if (!c)
        return false;
    // Makes the table the session's selected one before the row is added.
    ds->select(c->alias());
    return c->append();
}

bool commitrow(DataSession *ds, const QString &alias)
{
    BW_SCOPE();
    Cursor *c = opencursor(ds, alias);
    // A null session gives a null cursor, so the && keeps *ds from being reached.
    return c && dalmupdate(*ds, false, false, c->alias());
}

void revertrow(DataSession *ds, const QString &alias)
{
    if (Cursor *c = opencursor(ds, alias))
        c->revert(false);
}

void deleterow(DataSession *ds, const QString &alias, const std::function<void()> &refresh)
{
    BW_SCOPE();
    Cursor *c = opencursor(ds, alias);
    // Without a current row there is nothing to delete, and the user is not asked.
    if (!c || !c->hasRow() || c->eof())
        return;
    if (prompt::messagebox(QCoreApplication::translate("bw::editops", "Delete the selected record?"), QCoreApplication::translate("bw::editops", "Confirm Deletion"),
                           Icon::Question, Buttons::YesNo)
        != Answer::Yes)
        return;
    ds->select(c->alias());
    c->deleteRow();
    // The deletion has to be stored before the table moves on; if storing fails, the revert takes
    // the deletion back.
    if (dalmupdate(*ds, false, false, c->alias()))
        GoNext(*ds, c->alias());
    else
        c->revert(false);
    // Runs whether storing worked or not, but not when the user answers no. The function may be
    // empty.
    if (refresh)
        refresh();
}

// Returns false only when the user wants to save and save() fails; the caller should then stay
// where it is. Unlike refresh in deleterow, save and revert are called without a test and must be
// set.
bool checkforchanges(DataSession *ds, const QString &aliases, const std::function<bool()> &save,
                     const std::function<void()> &revert)
{
    BW_SCOPE();
    const QStringList names = aliases.split(QLatin1Char(','));
    for (const QString &name : names) {
        // Looks the table up directly, so an alias that is not open is skipped without a report.
        const Cursor *c = ds ? ds->cursor(name.trimmed()) : nullptr;
        if (!c || !c->hasPending())
            continue;
        if (prompt::messagebox(QCoreApplication::translate("bw::editops", "Do you want to save changes?"), QCoreApplication::translate("bw::editops", "Save Changes"),
                               Icon::Question, Buttons::YesNo)
            == Answer::Yes) {
            if (!save())
                return false;
        } else {
            revert();
        }
        // One question covers the whole list: with "a,b" both pending, the loop ends after a, so
        // save and revert have to deal with b as well.
        break;
    }
    return true;
}

void requiredmessage()
{
    prompt::messagebox(QCoreApplication::translate("bw::editops", "Please enter a value for all Mandatory (highlighted) fields."),
                       QCoreApplication::translate("bw::editops", "Required Fields"), Icon::Exclamation, Buttons::Ok);
    // Back to the first field the message is about, when it is in view.
    if (QWidget *first = MandatoryWalk::takefirstfailed(); first && first->isVisible())
        returnfocus(first);
}

} // namespace bw::editops
