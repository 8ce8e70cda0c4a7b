/*
 * Holds the list and the details page in an inner page frame and hands the screen to both.
 * activate() narrows the entries to the current session once and then skips that work until
 * reset() clears the flag, so setform() must have run before it.
 */
#include "timeentriespage.h"
#include "ui_timeentriespage.h"

#include "frmsessions.h"
#include "timedetailspage.h"
#include "timelistpage.h"

#include "framework/base/pgfbw.h"


namespace bw {

TimeEntriesPage::TimeEntriesPage(QWidget *parent) : pgbw(parent), ui(std::make_unique<Ui::TimeEntriesPage>())
{
    ui->setupUi(this);
    m_list = ui->pgTimeList;
    m_details = ui->pgTimeDetails;
}

void TimeEntriesPage::setform(frmsessions *form)
{
    m_form = form;
    m_list->setform(form, this);
    m_details->setform(form, this);
}

TimeEntriesPage::~TimeEntriesPage() = default;

pgfbw *TimeEntriesPage::innerpages() const
{
    return ui->pgfTimes;
}

void TimeEntriesPage::reset()
{
    if (ui->pgfTimes->currentIndex() != 0)
        ui->pgfTimes->setactivepage(0);
    setLactivated(false);
}

void TimeEntriesPage::showdetails()
{
    ui->pgfTimes->setactivepage(m_details);
    // The page is brought up first, because a control on a hidden page cannot take the focus.
    m_details->focusstart();
}

bool TimeEntriesPage::checkforchanges()
{
    return m_details->checkforchanges();
}

void TimeEntriesPage::activate()
{
    if (!lactivated()) {
        // The restriction comes before the grid and the refresh, which show the rows it leaves.
        m_form->entryset().restrict(m_form->workset().currentKey());
        m_list->setgrid();
        m_form->refresh();
        setLactivated(true);
    }
    m_list->activate();
    emit pageactivated();
}

} // namespace bw
