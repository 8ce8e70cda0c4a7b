/*
 * Edits one field of the current row on the caller's own session and ends by committing or
 * reverting that row. The constructor binds the text box to the source; ok() commits through
 * dalmupdate(), while cancel() and a plain close go through discard(). m_done records that the row
 * has been settled, so that closeEvent() neither reverts after OK nor repeats the revert after
 * Cancel.
 */
#include "frmlookup.h"
#include "ui_frmlookup.h"

#include "framework/base/txtbw.h"
#include "framework/binding/returnfocus.h"
#include "framework/buttons/cmdbase.h"
#include "framework/context/contextvalues.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"

#include <QCoreApplication>
#include <QCloseEvent>

namespace bw {

frmlookup::frmlookup(DataSession *callerSession, const QString &source, QWidget *parent)
    : frmbw(parent, callerSession), m_source(source), ui(std::make_unique<Ui::frmlookup>())
{
    ui->setupUi(this);
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmlookup::ok);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmlookup::cancel);

    // The field edited is the caller's: bound here, not in the form.
    ui->txtLookup->setControlsource(m_source.text());
    // Without a cursor, a matching field or a positive width, no length limit is set here.
    if (const Cursor *c = m_source.cursor(callerSession)) {
        const int field = c->fieldIndex(m_source.field());
        if (field >= 0 && c->field(field).width > 0)
            ui->txtLookup->setMaxLength(c->field(field).width);
    }
    resize(width(), sizeHint().height());
    refresh();
}

frmlookup::~frmlookup() = default;

txtbw *frmlookup::txtLookup() const
{
    return ui->txtLookup;
}

cmdbase *frmlookup::cmdOK() const
{
    return ui->cmdOK;
}

cmdbase *frmlookup::cmdCancel() const
{
    return ui->cmdCancel;
}

bool frmlookup::ok()
{
    BW_SCOPE();
    // Text of blanks only counts as empty; the dialog then stays open and plOK is left untouched.
    if (ui->txtLookup->text().trimmed().isEmpty()) {
        prompt::messagebox(QCoreApplication::translate("bw::frmlookup", "Please enter a Lookup value."), QCoreApplication::translate("bw::frmlookup", "Required Field"),
                           Icon::Exclamation, Buttons::Ok);
        returnfocus(ui->txtLookup);
        return false;
    }
    if (m_source.hasTable() && m_source.hasField() && m_source.cursor(datasession())) {
        DataSession *ds = datasession();
        const QString previous = ds->selectedAlias();
        const bool committed = dalmupdate(*ds, false, false, m_source.table());
        // Restored before the result is tested, so the caller's selected alias is back on both the
        // success and the failure path.
        ds->select(previous);
        // The commit has told the user why; the row stays pending so the
        // user can mend it or cancel, and the combo selects nothing unsaved.
        if (!committed) {
            returnfocus(ui->txtLookup);
            return false;
        }
    }
    context::set(cv::plOK, true);
    // Must be set before closeform(): a close event that finds it false runs discard().
    m_done = true;
    closeform();
    return true;
}

void frmlookup::cancel()
{
    discard();
    m_done = true;
    closeform();
}

void frmlookup::discard()
{
    DataSession *ds = datasession();
    Cursor *c = m_source.hasTable() && m_source.hasField() ? m_source.cursor(ds) : nullptr;
    if (!c)
        return;
    const QString previous = ds->selectedAlias();
    c->revert(false);
    ds->select(previous);
}

void frmlookup::closeEvent(QCloseEvent *event)
{
    // The close box does what Cancel does: the pending row goes.
    if (!m_done) {
        discard();
        m_done = true;
    }
    frmbw::closeEvent(event);
}

} // namespace bw
