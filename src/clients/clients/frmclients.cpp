/*
 * Runs the clients screen as a frame of six pages around one ClientSet. The constructor reads the
 * caller's wishes from the context, opens the tables, gives each page its pointer to the form and
 * only then lets start() pick the client and the page. The pages share the current client through
 * clientset(), and a change of page or client ends in updatecaption().
 */
#include "frmclients.h"
#include "ui_frmclients.h"

#include "clientdetailspage.h"
#include "clientinfopage.h"
#include "clientlinkspage.h"
#include "clientlistpage.h"
#include "clientprojectspage.h"
#include "clientsessionspage.h"

#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "framework/base/pgfbw.h"
#include "framework/context/contextvalues.h"

#include <QCloseEvent>

namespace bw {

frmclients::frmclients(QWidget *parent) : frmbw(parent), m_set(*datasession()), ui(std::make_unique<Ui::frmclients>())
{
    BW_SCOPE();
    // Kept in members, because the pages ask for them through addmode() and contact() after
    // construction.
    m_addMode = context::get(cv::plAddArtist);
    m_contact = context::get(cv::oContact);
    const qint64 artist = context::get(cv::piArtist);
    m_loaded = m_set.open();

    ui->setupUi(this);
    ui->pgClientList->setform(this);
    ui->pgClientDetails->setform(this);
    ui->pgAdditionalInfo->setform(this);
    ui->pgLinks->setform(this);
    ui->pgSessions->setform(this);
    ui->pgProjects->setform(this);
    connect(ui->txtFind, &QLineEdit::textEdited, this, &frmclients::find);
    connect(ui->pgfClients, &QTabWidget::currentChanged, this, &frmclients::updatecaption);
    // Without its tables the screen stays unfilled, and loaded() tells the caller so.
    if (m_loaded)
        start(artist);
}

frmclients::~frmclients() = default;

pgfbw *frmclients::pages() const { return ui->pgfClients; }
QLineEdit *frmclients::findbox() const { return ui->txtFind; }
ClientListPage *frmclients::listpage() const { return ui->pgClientList; }
ClientDetailsPage *frmclients::detailspage() const { return ui->pgClientDetails; }
ClientInfoPage *frmclients::infopage() const { return ui->pgAdditionalInfo; }
ClientLinksPage *frmclients::linkspage() const { return ui->pgLinks; }
ClientSessionsPage *frmclients::sessionspage() const { return ui->pgSessions; }
ClientProjectsPage *frmclients::projectspage() const { return ui->pgProjects; }

void frmclients::start(qint64 artist)
{
    BW_SCOPE();
    ui->pgClientList->setgrid();
    if (artist != 0 && m_set.gotoclient(artist)) {
        ui->pgfClients->setactivepage(ui->pgClientDetails);
    } else {
        // Also reached when the key was not found: gotoclient() then left no client current, so
        // the first one is taken.
        m_set.clients()->goTop();
        ui->pgfClients->setactivepage(ui->pgClientList);
        // QTabWidget signals a page only when the index changes, so a list that was in front
        // already is activated by hand.
        if (ui->pgfClients->currentIndex() == 0)
            ui->pgClientList->activate();
    }
    if (m_addMode)
        ui->pgClientList->donew();
    updatecaption();
}

// Runs at each keystroke, since textEdited follows typing and not a text set by code.
void frmclients::find(const QString &text)
{
    m_set.find(text);
    // Another client on the details page takes its own country's formats.
    if (ui->pgfClients->currentWidget() == ui->pgClientDetails)
        ui->pgClientDetails->activate();
    refresh();
}

void frmclients::showdetails()
{
    if (ui->pgfClients->currentWidget() != ui->pgClientDetails)
        ui->pgfClients->setactivepage(ui->pgClientDetails);
    else
        ui->pgClientDetails->activate();
    ui->pgClientDetails->focusname();
}

bool frmclients::savedfirst()
{
    if (!m_set.hasCurrent())
        return false;
    if (!m_set.isNew())
        return true;
    // Saving goes through the details page, so its checks apply even when the save was asked for
    // from another page.
    return ui->pgClientDetails->dosave();
}

void frmclients::updatecaption()
{
    setWindowTitle(m_set.caption(ui->pgfClients->currentWidget() == ui->pgClientList));
}

void frmclients::refresh()
{
    frmbw::refresh();
    updatecaption();
}

void frmclients::closeEvent(QCloseEvent *event)
{
    // A further close event does not revert a second time.
    if (!m_closed) {
        // Closing discards whatever was not saved, without a question.
        m_closed = true;
        m_set.revertall();
    }
    frmbw::closeEvent(event);
}

} // namespace bw
