#include "sessionlistpage.h"

#include "frmsessions.h"
#include "listbuttons.h"
#include "timeentriespage.h"

#include "data/cursor/cursor.h"
#include "framework/buttons/cmdbase.h"
#include "framework/grid/gengrid.h"
#include "scheduling/common/sessionclock.h"
#include "scheduling/sessions/sessionprint.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace bw {

SessionListPage::SessionListPage(frmsessions *form) : pgbw(form), m_form(form)
{
    setObjectName(QStringLiteral("pgSessionList"));
    setCalias(QString::fromLatin1(SessionWorkSet::Work));
    auto *layout = new QVBoxLayout(this);
    m_grid = new gengrid(this);
    m_grid->setObjectName(QStringLiteral("grdSessions"));
    SessionWorkSet *work = &form->workset();
    m_grid->definesource(QStringLiteral("sesstime"), [](const Cursor &c, int i) {
        return QVariant(sessionclock::listtime(c.valueAt(i, c.fieldIndex(QStringLiteral("sess_tme"))).toString(),
                                               c.valueAt(i, c.fieldIndex(QStringLiteral("ampm_cde"))).toString()));
    });
    m_grid->definesource(QStringLiteral("artistname"), [work](const Cursor &c, int i) {
        return QVariant(work->artistname(c.valueAt(i, c.fieldIndex(QStringLiteral("artist_fk"))).toLongLong()));
    });
    m_grid->definesource(QStringLiteral("sesstypename"), [work](const Cursor &c, int i) {
        return QVariant(work->sesstypename(c.valueAt(i, c.fieldIndex(QStringLiteral("sesstyp_fk"))).toLongLong()));
    });
    m_grid->setCheaderstr(QStringLiteral("Session Date,Time,Artist,Session Type"));
    m_grid->setCctrlsourcestr(QStringLiteral("sess_dte,sesstime,artistname,sesstypename"));
    m_grid->setrecordsource(calias());
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);
    QHBoxLayout *buttons = listbuttons(this);
    auto *print = new cmdbase(ButtonRole::Print, this);
    print->setObjectName(QStringLiteral("cmdPrint"));
    connect(print, &QPushButton::clicked, this, &SessionListPage::doprint);
    buttons->addWidget(print);
    layout->addLayout(buttons);
}

void SessionListPage::setgrid()
{
    m_grid->setgrid();
}

void SessionListPage::donew()
{
    // A session added from the list starts with no AM/PM choice.
    m_form->workset().addsession(false);
    m_form->showdetails();
    m_form->refresh();
}

void SessionListPage::doedit()
{
    m_form->showdetails();
}

void SessionListPage::dodelete()
{
    if (m_form->workset().deletecurrent())
        m_grid->setgrid();
    refresh();
}

void SessionListPage::doprint()
{
    sessionprint::list(m_form->workset().datasession());
}

void SessionListPage::activate()
{
    Cursor *w = m_form->workset().work();
    if (w && !w->hasRow())
        w->goTop();
    m_form->resettimepage();
    pgbw::activate();
}

} // namespace bw
