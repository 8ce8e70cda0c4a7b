/*
 * Shows the working set's sessions in a grid and starts adding, editing, deleting and printing
 * from it. The grid reads the same cursor that the details page edits, so the current row carries
 * over when donew or doedit switches pages. setform defines the computed columns and must run
 * before the page can do its work.
 */
#include "sessionlistpage.h"
#include "ui_sessionlistpage.h"

#include "data/session/datasession.h"
#include "scheduling/sessions/sessionchanges.h"

#include "frmsessions.h"
#include "timeentriespage.h"

#include "data/cursor/cursor.h"
#include "framework/grid/gengrid.h"
#include "scheduling/common/sessionclock.h"
#include "scheduling/sessions/sessionprint.h"

#include <QHeaderView>

namespace bw {

SessionListPage::SessionListPage(QWidget *parent) : pgbw(parent), ui(std::make_unique<Ui::SessionListPage>())
{
    ui->setupUi(this);
    connect(ui->cmdPrint, &QPushButton::clicked, this, &SessionListPage::doprint);
}

void SessionListPage::setform(frmsessions *form)
{
    m_form = form;
    SessionWorkSet *work = &form->workset();
    // The time column joins two fields, the stored time and its AM/PM code, into one text.
    ui->grdSessions->definesource(QStringLiteral("sesstime"), [](const Cursor &c, int i) {
        return QVariant(sessionclock::listtime(c.valueAt(i, c.fieldIndex(QStringLiteral("sess_tme"))).toString(),
                                               c.valueAt(i, c.fieldIndex(QStringLiteral("ampm_cde"))).toString()));
    });
    // Names are looked up in the working set by key when a cell is read, so after reloadnames a
    // grid refresh is enough to show a renamed client.
    ui->grdSessions->definesource(QStringLiteral("artistname"), [work](const Cursor &c, int i) {
        return QVariant(work->artistname(c.valueAt(i, c.fieldIndex(QStringLiteral("artist_fk"))).toLongLong()));
    });
    ui->grdSessions->definesource(QStringLiteral("sesstypename"), [work](const Cursor &c, int i) {
        return QVariant(work->sesstypename(c.valueAt(i, c.fieldIndex(QStringLiteral("sesstyp_fk"))).toLongLong()));
    });
    ui->grdSessions->setrecordsource(calias());
    ui->grdSessions->horizontalHeader()->setStretchLastSection(true);
}

SessionListPage::~SessionListPage() = default;

gengrid *SessionListPage::grid() const
{
    return ui->grdSessions;
}

void SessionListPage::setgrid()
{
    ui->grdSessions->setgrid();
}

void SessionListPage::donew()
{
    // A session added from the list starts with no AM/PM choice.
    m_form->workset().addsession(false);
    // The row is added first, so the details page opens on the new session.
    m_form->showdetails();
    m_form->refresh();
}

void SessionListPage::doedit()
{
    m_form->showdetails();
}

void SessionListPage::dodelete()
{
    // The grid is rebuilt and afterdelete runs only when a session was really deleted; the page is
    // refreshed either way.
    if (m_form->workset().deletecurrent()) {
        ui->grdSessions->setgrid();
        if (Store *store = m_form->workset().datasession().store())
            sessionchanges::afterdelete(*store);
    }
    refresh();
}

void SessionListPage::doprint()
{
    sessionprint::list(m_form->workset().datasession());
}

void SessionListPage::activate()
{
    // Shown first while the screen is still being made.
    if (!m_form)
        return;
    Cursor *w = m_form->workset().work();
    // A cursor that stands on no row is moved to the first, so that the time page reset below has
    // a session to follow if there is one.
    if (w && !w->hasRow())
        w->goTop();
    m_form->resettimepage();
    pgbw::activate();
}

} // namespace bw
