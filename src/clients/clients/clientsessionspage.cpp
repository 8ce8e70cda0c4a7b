/*
 * Shows the current client's sessions in a grid and leaves adding and editing to the frmsessions
 * screen, which gets its orders through context values. The rows belong to the working set that
 * clienthistory keeps in the form's data session; activate() reloads it for the current client and
 * then rebuilds the grid. setform() has to come first, because the handlers reach the client and
 * its data session through m_form.
 */
#include "clientsessionspage.h"
#include "ui_clientsessionspage.h"

#include "clienthistory.h"
#include "clientprint.h"
#include "frmclients.h"

#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "framework/context/contextvalues.h"
#include "framework/grid/gengrid.h"
#include "framework/launcher/launcher.h"

#include <QHeaderView>

namespace bw {

ClientSessionsPage::ClientSessionsPage(QWidget *parent) : pgbw(parent), ui(std::make_unique<Ui::ClientSessionsPage>())
{
    ui->setupUi(this);
    connect(ui->cmdPrint, &QPushButton::clicked, this, &ClientSessionsPage::doprint);
}

ClientSessionsPage::~ClientSessionsPage() = default;

void ClientSessionsPage::setform(frmclients *form)
{
    m_form = form;
    // No single field stands behind this column: its text is put together from sess_tme and
    // ampm_cde of row i.
    ui->grdSessions->definesource(QStringLiteral("sesstime"), [](const Cursor &c, int i) {
        return QVariant(clienthistory::listtime(c.valueAt(i, c.fieldIndex(QStringLiteral("sess_tme"))).toString(),
                                                c.valueAt(i, c.fieldIndex(QStringLiteral("ampm_cde"))).toString()));
    });
    ui->grdSessions->setrecordsource(calias());
    ui->grdSessions->horizontalHeader()->setStretchLastSection(true);
}

gengrid *ClientSessionsPage::grid() const { return ui->grdSessions; }

void ClientSessionsPage::activate()
{
    if (!m_form)
        return;
    clienthistory::reloadsessions(m_form->clientset().datasession(), m_form->clientset().currentKey());
    ui->grdSessions->setgrid();
    pgbw::activate();
    m_form->updatecaption();
}

void ClientSessionsPage::donew()
{
    BW_SCOPE();
    ClientSet &set = m_form->clientset();
    // A client that was never committed is stored first, and a failed save ends the add, so
    // frmsessions is not opened for a client that does not exist yet.
    if (!set.hasCurrent() || !m_form->savedfirst())
        return;
    {
        ContextScope scope;
        scope.declare(cv::plModal, true);
        scope.declare(cv::plAddSession, true);
        scope.declare(cv::piArtist, set.currentKey());
        // Set beforehand: the page reloads after an add even when cancelled.
        scope.declare(cv::plChangesMade, true);
        Launcher::instance().doform(QStringLiteral("frmsessions"));
        if (!context::get(cv::plChangesMade))
            return;
    }
    activate();
}

void ClientSessionsPage::doedit()
{
    BW_SCOPE();
    const qint64 session = clienthistory::currentsession(m_form->clientset().datasession());
    if (session == 0)
        return;
    {
        ContextScope scope;
        scope.declare(cv::plModal, true);
        scope.declare(cv::piSession, session);
        // Starts as false, unlike in donew(), so the page reloads only if frmsessions set the
        // flag. It is read inside the block, while the scope that declared it still stands.
        scope.declare(cv::plChangesMade, false);
        Launcher::instance().doform(QStringLiteral("frmsessions"));
        if (!context::get(cv::plChangesMade))
            return;
    }
    activate();
}

void ClientSessionsPage::dodelete()
{
    DataSession &ds = m_form->clientset().datasession();
    Cursor *s = clienthistory::sessions(ds);
    if (!s || !s->hasRow())
        return;
    clienthistory::deletesession(ds);
    ui->grdSessions->setgrid();
    refresh();
}

void ClientSessionsPage::doprint()
{
    clientprint::sessions(m_form->clientset().datasession());
}

} // namespace bw
