/*
 * Runs the projects screen: it opens the project tables, restricts them to one client and carries
 * out what the list, details and sessions pages ask for. The pages hold a pointer to the form, the
 * form works on the project set, and grids and controls are refreshed afterwards. Input comes from
 * context values, and results go back the same way to an opener that declared them. The
 * constructor's order matters: tables are opened before widgets are bound to them, and the
 * starting project is chosen last, once the rows are restricted.
 */
#include "frmprojects.h"
#include "ui_frmprojects.h"

#include "projectpages.h"
#include "projectprint.h"

#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "data/session/datasession.h"
#include "framework/base/pgfbw.h"
#include "framework/binding/formbinder.h"
#include "framework/context/contextvalues.h"
#include "framework/grid/gengrid.h"
#include "framework/launcher/launcher.h"
#include "scheduling/common/discardpending.h"
#include "scheduling/common/sessionclock.h"

#include <QCloseEvent>
#include <QHeaderView>

namespace bw {

namespace {
// Sets a result for the opener only when it asked for it: an undeclared
// value would outlive this screen.
template <class T>
void answer(ContextName<T> name, const T &value)
{
    if (context::isDeclared(name))
        context::set(name, value);
}
} // namespace

frmprojects::frmprojects(QWidget *parent)
    : frmbw(parent), m_set(*datasession()), ui(std::make_unique<Ui::frmprojects>())
{
    BW_SCOPE();
    m_addMode = context::get(cv::plAddProject);
    const auto artist = qint64(context::get(cv::pnArtist));
    const qint64 project = context::get(cv::piProject);
    m_loaded = m_set.open();

    ui->setupUi(this);
    ui->pgProjectList->setform(this);
    ui->pgProjectDetails->setform(this);
    ui->pgProjectSessions->setform(this);
    connect(ui->cmdPrintList, &QPushButton::clicked, this, &frmprojects::printlist);
    connect(ui->cmdPrintSessions, &QPushButton::clicked, this, &frmprojects::printsessions);
    connect(ui->grdSessions, &QAbstractItemView::doubleClicked, this, &frmprojects::opensession);
    // Without its tables the form is left unbound and unfilled, and loaded() tells the creator.
    if (!m_loaded)
        return;
    datasession()->cursor(QStringLiteral("artist"))->setOrder(QStringLiteral("ARTIST_NME"));
    formbinder::bind(this);
    // Every client, though the project's own cannot be changed here.
    ui->cboClient->setrowsource(QStringLiteral("artist"), QStringLiteral("artist_nme"), QStringLiteral("artist_pk"));
    ui->grdProjects->setrecordsource(QStringLiteral("project"));
    ui->grdProjects->horizontalHeader()->setStretchLastSection(true);
    // This column is computed from two fields: 07:30 and PM show as 07:30PM.
    ui->grdSessions->definesource(QStringLiteral("sesstime"), [](const Cursor &c, int i) {
        return QVariant(sessionclock::listtime(c.valueAt(i, c.fieldIndex(QStringLiteral("sess_tme"))).toString(),
                                               c.valueAt(i, c.fieldIndex(QStringLiteral("ampm_cde"))).toString()));
    });
    ui->grdSessions->setrecordsource(QString::fromLatin1(ProjectSet::Sessions));
    ui->grdSessions->horizontalHeader()->setStretchLastSection(true);
    m_set.restrict(artist);
    start(project);
}

frmprojects::~frmprojects() = default;

pgfbw *frmprojects::pages() const { return ui->pgfProjects; }
ProjectListPage *frmprojects::listpage() const { return ui->pgProjectList; }
ProjectDetailsPage *frmprojects::detailspage() const { return ui->pgProjectDetails; }
ProjectSessionsPage *frmprojects::sessionspage() const { return ui->pgProjectSessions; }
gengrid *frmprojects::projectgrid() const { return ui->grdProjects; }
gengrid *frmprojects::sessiongrid() const { return ui->grdSessions; }
txtbw *frmprojects::namebox() const { return ui->txtName; }
cbobw *frmprojects::clientcombo() const { return ui->cboClient; }
cboaed *frmprojects::typecombo() const { return ui->cboType; }
cntdate *frmprojects::startpicker() const { return ui->dtpStart; }

void frmprojects::start(qint64 project)
{
    // A key of 0, or one that cannot be reached, falls back to the list page, on the first row
    // when no row is current.
    if (project != 0 && m_set.gotoproject(project)) {
        ui->grdProjects->setgrid();
        showdetails();
    } else {
        if (Cursor *p = m_set.projects(); p && !p->hasRow())
            p->goTop();
        ui->grdProjects->setgrid();
        ui->pgfProjects->setactivepage(ui->pgProjectList);
    }
    if (m_addMode) {
        addproject();
        // In add mode the list tab is disabled, so the user cannot switch to another project
        // there.
        ui->pgfProjects->setTabEnabled(ui->pgfProjects->indexOf(ui->pgProjectList), false);
    }
    refresh();
}

void frmprojects::addproject()
{
    if (!m_set.addproject())
        return;
    ui->grdProjects->setgrid();
    showdetails();
    refresh();
}

void frmprojects::showdetails()
{
    // Without a current project the page in front stays as it is.
    if (!m_set.hasCurrent())
        return;
    ui->pgfProjects->setactivepage(ui->pgProjectDetails);
    ui->txtName->setFocus();
}

void frmprojects::showlist()
{
    ui->grdProjects->setgrid();
}

void frmprojects::deleteproject()
{
    // The key is taken before the deletion, because the current row may be a different one
    // afterwards, or none.
    const qint64 key = m_set.currentKey();
    if (key == 0)
        return;
    // The qualified call runs the base page's deletion, past any override in the list page.
    ui->pgProjectList->pgbw::dodelete();
    ui->grdProjects->setgrid();
    // Success is judged by the key no longer being found. A project that is still there means
    // nothing was deleted, and the opener is told nothing.
    if (!m_set.isNew() && !m_set.gotoproject(key))
        answer(cv::plChangesMade, true);
    refresh();
}

void frmprojects::printlist()
{
    projectprint::list(*datasession(), m_set.client());
}

bool frmprojects::saveproject()
{
    BW_SCOPE();
    // The details page's validation is handed to the set as a callback for its save. After a
    // failed save the form is refreshed and no result is set for the opener.
    if (!m_set.saveproject([this] { return ui->pgProjectDetails->validatedata(); })) {
        refresh();
        return false;
    }
    // The key is read after the save and handed back only in add mode; otherwise piProject stays
    // as the opener gave it.
    if (m_addMode)
        answer(cv::piProject, m_set.currentKey());
    answer(cv::plChangesMade, true);
    ui->grdProjects->setgrid();
    refresh();
    return true;
}

void frmprojects::revertproject()
{
    m_set.projects()->revert(false);
    // Dropping the changes can leave no current row, for instance after an unsaved new project, so
    // the first one is taken.
    if (Cursor *p = m_set.projects(); p && !p->hasRow())
        p->goTop();
    ui->grdProjects->setgrid();
    refresh();
}

void frmprojects::showsessions()
{
    // The rows are fetched before the grid is set, so that it shows the current project's
    // sessions.
    m_set.getsessions();
    ui->grdSessions->setgrid();
}

void frmprojects::opensession()
{
    BW_SCOPE();
    const Cursor *s = m_set.sessions();
    // The total row stands for no session, so a double click on it opens nothing.
    if (!s || !s->hasRow() || m_set.ontotal())
        return;
    bool changed = false;
    {
        // The values declared here serve this one launch. The answer is copied out inside the
        // block, since plChangesMade as declared here ends with the scope.
        ContextScope scope;
        scope.declare(cv::plModal, true);
        scope.declare(cv::piSession, s->value(QStringLiteral("session_pk")).toLongLong());
        scope.declare(cv::plAddSession, false);
        scope.declare(cv::plChangesMade, false);
        Launcher::instance().doform(QStringLiteral("frmsessions"));
        changed = context::get(cv::plChangesMade);
    }
    if (changed)
        ui->pgProjectSessions->activate();
}

void frmprojects::printsessions()
{
    // A new project is passed as key 0 instead of its current key.
    projectprint::sessions(*datasession(), m_set.isNew() ? 0 : m_set.currentKey());
}

void frmprojects::closeEvent(QCloseEvent *event)
{
    // Whatever was not saved is dropped without a question.
    if (!m_closed) {
        // The flag makes the discard run once, even when the form gets more than one close event.
        m_closed = true;
        discardpending(*datasession());
    }
    frmbw::closeEvent(event);
}

} // namespace bw
