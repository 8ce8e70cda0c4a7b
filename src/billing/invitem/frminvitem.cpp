/*
 * Edits one inv_item row in place, in the data session of the screen that opened the dialog. The
 * fields work on the buffered row; dosave checks and commits it, while discard reverts it. Both ok
 * and cancel set m_done before closing, which tells closeEvent that the row is already dealt with;
 * any other way of closing reverts it there. The item types table is borrowed for the combo and
 * closed again only if this dialog opened it.
 */
#include "frminvitem.h"
#include "ui_frminvitem.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "framework/base/cbobw.h"
#include "framework/base/chkbw.h"
#include "framework/base/txtbw.h"
#include "framework/binding/formbinder.h"
#include "framework/buttons/cmdbase.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"

#include <QCloseEvent>

namespace bw {

namespace {
const QString kItem = QStringLiteral("inv_item");
const QString kTypes = QStringLiteral("item_type");
} // namespace

frminvitem::frminvitem(DataSession *callerSession, const QString &, QWidget *parent)
    : frmbw(parent, callerSession), ui(std::make_unique<Ui::frminvitem>())
{
    BW_SCOPE();
    DataSession &ds = *datasession();
    const QString selected = ds.selectedAlias();
    // Must be asked before usetable opens the table, as afterwards it would look open in either
    // case.
    m_openedTypes = !ds.isOpen(kTypes);
    if (usetable(ds, kTypes))
        ds.cursor(kTypes)->setOrder(QStringLiteral("ITMTYP_DSC"));
    // The session is shared with the caller, so its selected table is put back after the types
    // table was opened.
    ds.select(selected);

    ui->setupUi(this);
    formbinder::bind(this);
    ui->cboItemType->setrowsource(kTypes, QStringLiteral("itmtyp_dsc"), QStringLiteral("itemtyp_pk"));
    // Save/New runs this dialog's dosave and donew, its nearest holders.
    connect(ui->cmdOK, &QPushButton::clicked, this, &frminvitem::ok);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frminvitem::cancel);
    // Keeps the designed width and takes only the height from the layout.
    resize(width(), sizeHint().height());
    refresh();
}

frminvitem::~frminvitem() = default;

txtbw *frminvitem::descriptionbox() const { return ui->txtDescription; }
cbobw *frminvitem::typecombo() const { return ui->cboItemType; }
txtbw *frminvitem::pricebox() const { return ui->txtPrice; }
chkbw *frminvitem::creditbox() const { return ui->chkCredit; }
cmdbase *frminvitem::cmdOK() const { return ui->cmdOK; }
cmdbase *frminvitem::cmdCancel() const { return ui->cmdCancel; }
cmdbase *frminvitem::cmdSaveNew() const { return ui->cmdSaveNew; }

// Returns true only when the row is committed. A description of blanks counts as empty and a type
// key of 0 as not chosen; either one shows the message and leaves the row pending, so the user can
// correct it.
bool frminvitem::dosave()
{
    BW_SCOPE();
    DataSession &ds = *datasession();
    const Cursor *c = ds.cursor(kItem);
    if (!c || !c->hasRow() || c->value(QStringLiteral("item_dsc")).toString().trimmed().isEmpty()
        || c->value(QStringLiteral("itemtyp_fk")).toLongLong() == 0) {
        prompt::messagebox(QStringLiteral("Please enter a Description and choose an Item Type."),
                           QStringLiteral("Required Field/s"), Icon::Exclamation, Buttons::Ok);
        return false;
    }
    const QString selected = ds.selectedAlias();
    const bool committed = dalmupdate(ds, false, false, kItem);
    // Restored before the result is looked at, so a failed commit also leaves the caller's
    // selection as it was.
    ds.select(selected);
    if (!committed)
        return false;
    context::set(cv::plOK, true);
    return true;
}

bool frminvitem::ok()
{
    if (!dosave())
        return false;
    // Set before closing, or closeEvent would treat the form as abandoned and revert.
    m_done = true;
    closeform();
    return true;
}

void frminvitem::cancel()
{
    discard();
    m_done = true;
    closeform();
}

void frminvitem::donew()
{
    if (Cursor *c = datasession()->cursor(kItem))
        c->append();
    // Shows the appended row in the fields, which still hold the saved item's values until then.
    refresh();
    ui->txtDescription->setFocus();
}

void frminvitem::discard()
{
    if (Cursor *c = datasession()->cursor(kItem))
        c->revert(false);
}

void frminvitem::closeEvent(QCloseEvent *event)
{
    if (!m_done) {
        discard();
        m_done = true;
    }
    // Clearing the flag first keeps a repeated close event from closing a table that the caller
    // may have opened since.
    if (m_openedTypes) {
        m_openedTypes = false;
        datasession()->close(kTypes);
    }
    frmbw::closeEvent(event);
}

void registerinvitemdialog()
{
    // The dialog is created anew for each call, on the session handed in by the combo.
    Launcher::instance().registerLookupDialog(
        QStringLiteral("frminvitem"), [](DataSession *session, const QString &source, QWidget *parent) -> xfrm * {
            return new frminvitem(session, source, parent);
        });
}

} // namespace bw
