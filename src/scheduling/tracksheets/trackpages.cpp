#include "trackpages.h"

#include "frmtrksheet.h"

namespace bw {

void TrackListPage::donew() { m_form->addline(); }
void TrackListPage::doedit() { m_form->showdetails(); }
void TrackListPage::dodelete() { m_form->deleteline(); }

void TrackListPage::activate()
{
    // Shown first while the screen is still being made.
    if (m_form)
        m_form->showlist();
    pgbw::activate();
}

void TrackDetailsPage::donew() { m_form->addline(); }
bool TrackDetailsPage::dosave() { return m_form->saveline(); }
void TrackDetailsPage::dorevert() { m_form->revertline(); }

} // namespace bw
