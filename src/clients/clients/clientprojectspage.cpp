/*
 * Shows the current client's projects and opens the projects screen to add or edit one. Values
 * pass to that screen and back through a context scope, and the list is refilled only when the
 * screen reports changes. Deleting works on the current working row and then redraws the grid.
 */
#include "clientprojectspage.h"
#include "ui_clientprojectspage.h"

#include "clienthistory.h"
#include "frmclients.h"

#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "framework/context/contextvalues.h"
#include "framework/grid/gengrid.h"
#include "framework/launcher/launcher.h"

#include <QHeaderView>

namespace bw {

ClientProjectsPage::ClientProjectsPage(QWidget *parent) : pgbw(parent), ui(std::make_unique<Ui::ClientProjectsPage>())
{
    ui->setupUi(this);
}

ClientProjectsPage::~ClientProjectsPage() = default;

void ClientProjectsPage::setform(frmclients *form)
{
    m_form = form;
    ui->grdProjects->setrecordsource(calias());
    ui->grdProjects->horizontalHeader()->setStretchLastSection(true);
}

gengrid *ClientProjectsPage::grid() const { return ui->grdProjects; }

void ClientProjectsPage::activate()
{
    if (!m_form)
        return;
    clienthistory::reloadprojects(m_form->clientset().datasession(), m_form->clientset().currentKey());
    ui->grdProjects->setgrid();
    pgbw::activate();
    m_form->updatecaption();
}

// With add set, project is ignored; otherwise it names the project to open, so openprojects(false,
// 42) declares piProject as 42 and leaves plAddProject undeclared.
void ClientProjectsPage::openprojects(bool add, qint64 project)
{
    BW_SCOPE();
    {
        ContextScope scope;
        scope.declare(cv::plModal, true);
        if (add)
            scope.declare(cv::plAddProject, true);
        else
            scope.declare(cv::piProject, project);
        scope.declare(cv::pnArtist, double(m_form->clientset().currentKey()));
        // Starts as false, so closing the screen without reporting a change leaves the list as it
        // is. The answer is read inside this block, while the declared values still exist.
        scope.declare(cv::plChangesMade, false);
        Launcher::instance().doform(QStringLiteral("frmprojects"));
        if (!context::get(cv::plChangesMade))
            return;
    }
    // Runs after the scope has ended, so the refill does not see the dialog's values.
    activate();
}

void ClientProjectsPage::donew()
{
    // A new project needs a current client, and savedfirst has to succeed before the dialog opens.
    if (!m_form->clientset().hasCurrent() || !m_form->savedfirst())
        return;
    openprojects(true, 0);
}

void ClientProjectsPage::doedit()
{
    const qint64 project = clienthistory::currentproject(m_form->clientset().datasession());
    if (project != 0)
        openprojects(false, project);
}

void ClientProjectsPage::dodelete()
{
    DataSession &ds = m_form->clientset().datasession();
    Cursor *p = clienthistory::projects(ds);
    if (!p || !p->hasRow())
        return;
    clienthistory::deleteproject(ds);
    ui->grdProjects->setgrid();
    refresh();
}

} // namespace bw
