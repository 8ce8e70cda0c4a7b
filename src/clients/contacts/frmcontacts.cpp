/*
 * Puts the contacts screen together: one ContactLog on the window's data session, shared by a list
 * page and a details page. The tables are opened before the pages receive the screen, because
 * setform connects them to that data. The launcher creates the window through a registered
 * function and gets it only when the tables could be opened. Edits not saved by the time the
 * window closes are reverted.
 */
#include "frmcontacts.h"
#include "ui_frmcontacts.h"

#include "contactdetailspage.h"
#include "contactlistpage.h"

#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "data/session/datasession.h"
#include "framework/base/pgfbw.h"
#include "framework/buttons/cmdbase.h"
#include "framework/launcher/launcher.h"

#include <QCloseEvent>

namespace bw {

frmcontacts::frmcontacts(QWidget *parent)
    : frmbw(parent), m_log(*datasession()), ui(std::make_unique<Ui::frmcontacts>())
{
    BW_SCOPE();
    // A failure is only noted: the pages still get their screen, but none is activated, and the
    // launcher's function reads loaded to decide what to do.
    m_loaded = m_log.open();
    ui->setupUi(this);
    ui->pgContactList->setform(this);
    ui->pgContactDetails->setform(this);
    connect(ui->cmdFollowup, &QPushButton::clicked, this, &frmcontacts::followup);
    if (!m_loaded)
        return;
    ui->pgfContacts->setactivepage(ui->pgContactList);
    ui->pgContactList->activate();
}

frmcontacts::~frmcontacts() = default;

pgfbw *frmcontacts::pages() const { return ui->pgfContacts; }
ContactListPage *frmcontacts::listpage() const { return ui->pgContactList; }
ContactDetailsPage *frmcontacts::detailspage() const { return ui->pgContactDetails; }
cmdbase *frmcontacts::followupbutton() const { return ui->cmdFollowup; }

void frmcontacts::showdetails()
{
    // The focus moves only when the page change went through; otherwise it stays where the user
    // is.
    if (ui->pgfContacts->setactivepage(ui->pgContactDetails))
        ui->pgContactDetails->focusdate();
}

void frmcontacts::followup()
{
    BW_SCOPE();
    // Called with the defaults: destination 0, the preview, and no date limits.
    m_log.printfollowups();
}

void frmcontacts::onactivate()
{
    frmbw::onactivate();
    // The studio's country may have been changed in another window.
    if (m_loaded)
        ui->pgContactDetails->followcountry();
}

void frmcontacts::closeEvent(QCloseEvent *event)
{
    // A close event can arrive more than once; the flag makes the revert happen on the first one
    // only.
    if (!m_closed) {
        m_closed = true;
        // Closing discards what was not saved.
        if (Cursor *c = m_log.contacts())
            c->revert(true);
    }
    frmbw::closeEvent(event);
}

void registercontactscreens()
{
    Launcher::instance().registerScreen(QStringLiteral("frmcontacts"), [](Failure &failure) -> QWidget * {
        // The window must exist before its tables can be tried, since its constructor opens them.
        // If that fails it is deleted again and the caller gets the failure details with a null
        // pointer.
        auto *screen = new frmcontacts();
        if (screen->loaded())
            return screen;
        delete screen;
        failure.number = err::TableNotAccessible;
        failure.message = QStringLiteral("The tables of frmcontacts could not be opened.");
        failure.procedure = QStringLiteral("frmcontacts");
        return nullptr;
    });
}

} // namespace bw
