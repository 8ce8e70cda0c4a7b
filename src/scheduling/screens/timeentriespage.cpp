#include "timeentriespage.h"

#include "frmsessions.h"
#include "timedetailspage.h"
#include "timelistpage.h"

#include "framework/base/pgfbw.h"

#include <QVBoxLayout>

namespace bw {

TimeEntriesPage::TimeEntriesPage(frmsessions *form) : pgbw(form), m_form(form)
{
    setObjectName(QStringLiteral("pgTimes"));
    setCalias(QStringLiteral("sess_time"));
    setLedittab(true);
    auto *layout = new QVBoxLayout(this);
    m_inner = new pgfbw(this);
    m_inner->setObjectName(QStringLiteral("pgfTimes"));
    m_list = new TimeListPage(form, this);
    m_details = new TimeDetailsPage(form, this);
    m_inner->addTab(m_list, QStringLiteral("Start && End Time/s"));
    m_inner->addTab(m_details, QStringLiteral("Time Details"));
    layout->addWidget(m_inner);
}

void TimeEntriesPage::reset()
{
    if (m_inner->currentIndex() != 0)
        m_inner->setactivepage(0);
    setLactivated(false);
}

void TimeEntriesPage::showdetails()
{
    m_inner->setactivepage(m_details);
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
