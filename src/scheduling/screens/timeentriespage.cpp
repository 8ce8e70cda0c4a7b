#include "timeentriespage.h"
#include "ui_timeentriespage.h"

#include "frmsessions.h"
#include "timedetailspage.h"
#include "timelistpage.h"

#include "framework/base/pgfbw.h"


namespace bw {

TimeEntriesPage::TimeEntriesPage(frmsessions *form)
    : pgbw(form), m_form(form), ui(std::make_unique<Ui::TimeEntriesPage>())
{
    ui->setupUi(this);
    // The pages work on the screen's sets, so they are made here.
    m_list = new TimeListPage(form, this);
    m_details = new TimeDetailsPage(form, this);
    ui->pgfTimes->addTab(m_list, QStringLiteral("Start && End Time/s"));
    ui->pgfTimes->addTab(m_details, QStringLiteral("Time Details"));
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
    m_details->focusstart();
}

bool TimeEntriesPage::checkforchanges()
{
    return m_details->checkforchanges();
}

void TimeEntriesPage::activate()
{
    if (!lactivated()) {
        m_form->entryset().restrict(m_form->workset().currentKey());
        m_list->setgrid();
        m_form->refresh();
        setLactivated(true);
    }
    m_list->activate();
    emit pageactivated();
}

} // namespace bw
