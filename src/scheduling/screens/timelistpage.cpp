#include "timelistpage.h"

#include "frmsessions.h"
#include "timedetailspage.h"
#include "listbuttons.h"
#include "timeentriespage.h"

#include "data/cursor/cursor.h"
#include "framework/base/lblbw.h"
#include "framework/base/txtbw.h"
#include "framework/grid/gengrid.h"
#include "scheduling/timeentries/entryhours.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace bw {

TimeListPage::TimeListPage(frmsessions *form, TimeEntriesPage *outer) : pgbw(outer), m_form(form), m_outer(outer)
{
    setObjectName(QStringLiteral("pgTimeList"));
    setCalias(QStringLiteral("sess_time"));
    auto *layout = new QVBoxLayout(this);
    m_grid = new gengrid(this);
    m_grid->setObjectName(QStringLiteral("grdTimes"));
    m_grid->definesource(QStringLiteral("billable"), [](const Cursor &c, int i) {
        return QVariant(c.valueAt(i, c.fieldIndex(QStringLiteral("bill_flg"))).toBool() ? QStringLiteral("Yes")
                                                                                      : QStringLiteral("No"));
    });
    m_grid->setCheaderstr(QStringLiteral("Start Time,End Time,Billable"));
    m_grid->setCctrlsourcestr(QStringLiteral("start_dte,end_dte,billable"));
    m_grid->setrecordsource(calias());
    // Billable keeps the width of its Yes/No; the room left stays empty.
    m_grid->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(m_grid, 1);
    auto *totalRow = new QHBoxLayout;
    totalRow->addStretch();
    totalRow->addWidget(new lblbw(QStringLiteral("Actual Duration:"), this));
    m_total = new txtbw(this);
    m_total->setObjectName(QStringLiteral("txtActualDuration"));
    m_total->setCobjmode(QStringLiteral("R"));
    m_total->setMaximumWidth(80);
    totalRow->addWidget(m_total);
    totalRow->addWidget(new lblbw(QStringLiteral("Hrs"), this));
    layout->addLayout(totalRow);
    QHBoxLayout *buttons = listbuttons(this);
    layout->addLayout(buttons);
}

void TimeListPage::setgrid()
{
    // The table is opened with the first session shown here.
    if (m_grid->cursormodel()->cursor() != m_grid->cursor())
        m_grid->setrecordsource(calias());
    m_grid->setgrid();
}

void TimeListPage::showtotal()
{
    m_total->setText(entryhours::text(m_form->entryset().total(m_form->workset().currentKey())));
}

void TimeListPage::donew()
{
    SessionWorkSet &work = m_form->workset();
    TimeEntrySet::SessionValues session;
    if (work.hasCurrent()) {
        const Cursor *w = work.work();
        session.key = work.currentKey();
        session.date = w->value(QStringLiteral("sess_dte")).toDate();
        session.time = w->value(QStringLiteral("sess_tme")).toString();
        session.ampm = w->value(QStringLiteral("ampm_cde")).toString();
        session.hours = w->value(QStringLiteral("sess_qty")).value<Decimal>();
    }
    if (!m_form->entryset().addentry(work.hasCurrent(), session))
        return;
    m_grid->setgrid();
    m_outer->showdetails();
}

void TimeListPage::doedit()
{
    m_outer->showdetails();
}

void TimeListPage::dodelete()
{
    pgbw::dodelete();
    showtotal();
}

void TimeListPage::activate()
{
    pgbw::activate();
    m_outer->detailspage()->setLactivated(false);
    showtotal();
}

} // namespace bw
