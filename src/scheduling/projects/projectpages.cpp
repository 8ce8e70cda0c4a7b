/*
 * Passes the buttons and activation of the three project pages on to the screen's form, which does
 * the work. The activate overrides cope with a form not set yet; the button handlers need setform
 * to have run.
 */
#include "projectpages.h"

#include "frmprojects.h"

namespace bw {

void ProjectListPage::donew() { m_form->addproject(); }
void ProjectListPage::doedit() { m_form->showdetails(); }
void ProjectListPage::dodelete() { m_form->deleteproject(); }
void ProjectListPage::doprint() { m_form->printlist(); }

void ProjectListPage::activate()
{
    // Shown first while the screen is still being made.
    if (m_form)
        m_form->showlist();
    pgbw::activate();
}

bool ProjectDetailsPage::dosave() { return m_form->saveproject(); }
void ProjectDetailsPage::dorevert() { m_form->revertproject(); }

void ProjectSessionsPage::doprint() { m_form->printsessions(); }

void ProjectSessionsPage::activate()
{
    if (m_form)
        m_form->showsessions();
    pgbw::activate();
}

} // namespace bw
