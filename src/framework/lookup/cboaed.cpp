/*
 * A combo box over a lookup table, with a menu to add, edit or delete entries or to open a screen
 * that manages them. showmenu is the hub: it runs the menu, passes the choice to one method, and
 * announces it through LookupChanges so that combos of other sessions on the same table can read
 * it again. The methods work on the session's cursor for the table, so they move or change rows
 * that other users of that session share, and requery afterwards to rebuild the list.
 */
#include "cboaed.h"

#include <QCoreApplication>

#include "lookupchanges.h"
#include "mnucombo.h"

#include "framework/base/editops.h"
#include "framework/base/refreshcontrols.h"
#include "framework/binding/sessionowner.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"

#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"

namespace bw {

cboaed::cboaed(QWidget *parent)
    : cbobw(parent)
{
    setCobjmode(QString());
    setToolTip(QCoreApplication::translate("bw::cboaed", "Right-click to Add, Edit, or Delete"));
    setStatusTip(QCoreApplication::translate("bw::cboaed", "Right-click to Add, Edit, or Delete"));
    // A change made through another screen's combo: read the table again,
    // unless this screen holds unsaved rows of it.
    connect(&LookupChanges::instance(), &LookupChanges::changed, this, [this](const QString &table, DataSession *by) {
        DataSession *ds = sessionOf(this);
        // Changes made in this session are skipped, as is a combo without a row source. The
        // announced name must arrive in lower case to match.
        if (by == ds || table != m_table.trimmed().toLower() || rowsourcealias().isEmpty())
            return;
        Cursor *c = ds ? ds->cursor(m_table.trimmed()) : nullptr;
        if (!c || c->hasPending())
            return;
        c->refresh();
        requery();
    });
}

void cboaed::setlookuptable(const QString &table, const QString &descField, const QString &keyField)
{
    m_table = table;
    m_descfield = descField;
    m_keyfield = keyField;
    setrowsource(table, descField, keyField);
    if (count() == 0)
        setToolTip(QCoreApplication::translate("bw::cboaed", "Right-click to Add or Edit a category."));
}

Cursor *cboaed::lookupcursor() const
{
    return editops::opencursor(sessionOf(this), m_table);
}

void cboaed::selectshown()
{
    Cursor *items = hasselection() ? lookupcursor() : nullptr;
    if (!items)
        return;
    // An unknown key field gives -1 and skips the loop; when no row matches, the cursor stays
    // where it was.
    const int key = items->fieldIndex(m_keyfield.trimmed());
    for (int i = 0; key >= 0 && i < items->count(); ++i)
        if (items->valueAt(i, key) == value()) {
            items->goIndex(i);
            return;
        }
}

QList<ComboItem> cboaed::queryitems(const QString &sql, const QString &alias) const
{
    QList<ComboItem> items;
    DataSession *ds = sessionOf(this);
    if (!ds || !safeselect(*ds, sql, alias))
        return items;
    const Cursor *c = ds->cursor(alias);
    items.reserve(c->count());
    // Column 0 of the query is the text and column 1 the value, so the SQL must select them in
    // that order.
    for (int i = 0; i < c->count(); ++i)
        items.append(ComboItem{c->valueAt(i, 0).toString().trimmed(), c->valueAt(i, 1)});
    return items;
}

QString cboaed::source() const
{
    return m_table.trimmed() + QLatin1Char('.') + m_descfield.trimmed();
}

void cboaed::showmenu()
{
    if (!m_allownew && !m_allowedit && !lmanage())
        return;
    // The entry shown is the one Edit and Delete act on, however it came
    // to be shown (a refresh of the bound field, not only the user's pick).
    followselection();
    // Cleared first, so that a menu closed without a pick is not taken for an earlier choice.
    context::set(cv::pnMenuChoice, 0);
    mnucombo(this);
    const int choice = int(context::get(cv::pnMenuChoice));
    switch (choice) {
    case 1:
        addnew();
        break;
    case 2:
        editselection();
        break;
    case 3:
        deleteselection();
        break;
    case 4:
        manage();
        break;
    default:
        break;
    }
    // A choice is announced even if its dialog was cancelled; this combo ignores the signal
    // because it carries its own session.
    if (choice != 0)
        LookupChanges::instance().announce(m_table, sessionOf(this));
}

void cboaed::addnew()
{
    BW_SCOPE();
    DataSession *ds = sessionOf(this);
    Cursor *c = lookupcursor();
    if (!c)
        return;
    QVariant key;
    // Either newid supplies the key or the appended row brings its own. An id of 0 or less ends
    // the call before a row is appended.
    if (m_getpk) {
        const qint64 id = newid(*ds, m_table.trimmed(), m_keyfield.trimmed());
        if (id <= 0 || !c->append())
            return;
        c->setValue(m_keyfield.trimmed(), id);
        key = id;
    } else {
        if (!c->append())
            return;
        key = c->value(m_keyfield.trimmed());
    }
    const QVariant previous = value();
    ContextScope scope;
    // Starts false, so a dialog closed without confirming counts as cancelled.
    scope.declare(cv::plOK, false);
    Launcher::instance().openLookupDialog(cformtocall(), ds, source(), this);
    // With 7 shown and 12 added, confirming selects 12 and cancelling returns to 7. requery comes
    // before setValue so that the new entry is in the list.
    const QVariant select = context::get(cv::plOK) ? key : previous;
    requery();
    setValue(select);
    refreshcontainer(this);
}

void cboaed::editselection()
{
    if (!hasselection())
        return;
    // The dialog edits the cursor's current row, so the cursor must already stand on the shown
    // entry; showmenu calls followselection for this.
    Launcher::instance().openLookupDialog(cformtocall(), sessionOf(this), source(), this);
    requery();
    refreshcontainer(this);
}

void cboaed::deleteselection()
{
    BW_SCOPE();
    if (!hasselection())
        return;
    if (prompt::messagebox(QCoreApplication::translate("bw::cboaed", "Do you want to delete the selected record?"),
                           QCoreApplication::translate("bw::cboaed", "Confirm Deletion"), Icon::Question, Buttons::YesNo)
        != Answer::Yes)
        return;
    Cursor *c = lookupcursor();
    const int key = c ? c->fieldIndex(m_keyfield.trimmed()) : -1;
    if (key < 0)
        return;
    // Keys are compared as trimmed text, so the number 7 matches "7  " in a character field.
    const QString wanted = value().toString().trimmed();
    QList<int> rows;
    for (int i = 0; i < c->count(); ++i) {
        if (!c->isDeletedAt(i) && c->valueAt(i, key).toString().trimmed() == wanted)
            rows.append(c->recnoAt(i));
    }
    // Record numbers were gathered first, so moving and deleting here cannot disturb the scan for
    // matching rows.
    for (const int recno : rows) {
        if (c->goRecno(recno))
            c->deleteRow();
    }
    if (!c->commit(true, false).ok()) {
        prompt::messagebox(QCoreApplication::translate("bw::cboaed", "This item could not be deleted."), QCoreApplication::translate("bw::cboaed", "Cannot Delete"),
                           Icon::Stop, Buttons::Ok);
        // Takes the refused deletion back, so it does not stay pending in the shared cursor.
        c->revert(true);
    }
    requery();
    refreshcontainer(this);
}

void cboaed::manage()
{
    ContextScope scope;
    // Without plModal doform would return while the screen is still open, and requery would run
    // before anything was changed.
    scope.declare(cv::plModal, true);
    Launcher::instance().doform(cformtocall());
    requery();
}

} // namespace bw
