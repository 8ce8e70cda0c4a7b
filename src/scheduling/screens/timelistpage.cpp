/*
 * Lists the session's time entries with their total and leads to the details page for adding or
 * editing one. setform() ties the grid to its cursor and must run before the other actions, which
 * use the screen and the outer page it stores. Whatever may change the rows here is followed by a
 * new grid or a new total.
 */
#include "timelistpage.h"
#include "ui_timelistpage.h"

#include "frmsessions.h"
#include "timedetailspage.h"
#include "timeentriespage.h"

#include "data/cursor/cursor.h"
#include "framework/base/txtbw.h"
#include "framework/grid/gengrid.h"
#include "scheduling/timeentries/entryhours.h"

#include <QHeaderView>

namespace bw {

TimeListPage::TimeListPage(QWidget *parent) : pgbw(parent), ui(std::make_unique<Ui::TimeListPage>())
{
    ui->setupUi(this);
}

void TimeListPage::setform(frmsessions *form, TimeEntriesPage *outer)
{
    m_form = form;
    m_outer = outer;
    // The flag is turned into text as each row is read, so the grid needs no column of its own for
    // it in the table.
    ui->grdTimes->definesource(QStringLiteral("billable"), [](const Cursor &c, int i) {
        return QVariant(c.valueAt(i, c.fieldIndex(QStringLiteral("bill_flg"))).toBool() ? TimeListPage::tr("Yes")
                                                                                      : TimeListPage::tr("No"));
    });
    ui->grdTimes->setrecordsource(calias());
    // Billable keeps the width of its Yes/No; the room left stays empty.
    ui->grdTimes->horizontalHeader()->setStretchLastSection(false);
}

TimeListPage::~TimeListPage() = default;

gengrid *TimeListPage::grid() const
{
    return ui->grdTimes;
}

txtbw *TimeListPage::totalbox() const
{
    return ui->txtActualDuration;
}

void TimeListPage::setgrid()
{
    // The table is opened with the first session shown here.
    if (ui->grdTimes->cursormodel()->cursor() != ui->grdTimes->cursor())
        ui->grdTimes->setrecordsource(calias());
    ui->grdTimes->setgrid();
}

void TimeListPage::showtotal()
{
    ui->txtActualDuration->setText(entryhours::text(m_form->entryset().total(m_form->workset().currentKey())));
}

void TimeListPage::donew()
{
    SessionWorkSet &work = m_form->workset();
    TimeEntrySet::SessionValues session;
    // Without a current session the values keep their defaults, and the flag passed to addentry()
    // tells it so.
    if (work.hasCurrent()) {
        const Cursor *w = work.work();
        session.key = work.currentKey();
        session.date = w->value(QStringLiteral("sess_dte")).toDate();
        session.time = w->value(QStringLiteral("sess_tme")).toString();
        session.ampm = w->value(QStringLiteral("ampm_cde")).toString();
        session.hours = w->value(QStringLiteral("sess_qty")).value<Decimal>();
    }
    // When no entry was added the user stays on the list.
    if (!m_form->entryset().addentry(work.hasCurrent(), session))
        return;
    // The grid takes in the new row before the details page covers the list.
    ui->grdTimes->setgrid();
    m_outer->showdetails();
}

void TimeListPage::doedit()
{
    m_outer->showdetails();
}

void TimeListPage::dodelete()
{
    pgbw::dodelete();
    // dodelete() of the base reports no result, so the total is worked out again whether or not a
    // row went.
    showtotal();
}

void TimeListPage::activate()
{
    // Shown first while the screen is still being made.
    if (!m_form)
        return;
    pgbw::activate();
    // Clearing the flag makes the details page run its base activation again for the entry opened
    // next.
    m_outer->detailspage()->setLactivated(false);
    showtotal();
}

} // namespace bw
