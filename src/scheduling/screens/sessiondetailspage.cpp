/*
 * Edits the current row of the sessions screen's working set, which the page reaches through
 * m_form. The constructor wires the controls; setform must follow before an action uses the form.
 * Changes of client or row go through the form's getprojects, which reloads the projects and calls
 * back into requeryprojects here. dosave stores the row, also on behalf of the form's savedfirst,
 * and then informs the opener or other screens and redraws the list.
 */
#include "sessiondetailspage.h"
#include "ui_sessiondetailspage.h"

#include "data/session/datasession.h"
#include "scheduling/sessions/sessionchanges.h"

#include "clientbalancelink.h"
#include "clientcombo.h"
#include "frmsessions.h"
#include "projectcombo.h"
#include "sessionlistpage.h"
#include "statebutton.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "framework/base/chkbw.h"
#include "framework/base/editops.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/binding/formbinder.h"
#include "framework/buttons/cntnav.h"
#include "framework/buttons/cmdbase.h"
#include "framework/context/contextvalues.h"
#include "framework/controls/cboampm.h"
#include "framework/controls/cntdate.h"
#include "framework/controls/txttime.h"
#include "framework/launcher/addrecord.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/cboaed.h"
#include "framework/lookup/lookupchanges.h"
#include "framework/pictures/pictures.h"
#include "scheduling/common/earlierentries.h"
#include "scheduling/sessions/sessionprint.h"

#include <QPointer>
#include <QToolButton>

namespace bw {

SessionDetailsPage::SessionDetailsPage(QWidget *parent)
    : pgbw(parent), ui(std::make_unique<Ui::SessionDetailsPage>())
{
    ui->setupUi(this);
    m_earlier = new EarlierEntries(ui->txtTime, QStringLiteral("session.sess_tme"));
    ui->cboProject->setclient([this] { return client(); });
    ui->cboProject->setreload([this] { m_form->getprojects(); });
    ui->imgAddClient->setIcon(picture(QStringLiteral("add.bmp")));
    ui->imgAddProject->setIcon(picture(QStringLiteral("add.bmp")));

    connect(ui->cboClient, &cbobw::valueChanged, this, &SessionDetailsPage::clientchanged);
    // activated also fires when the user picks the entry already shown, so contact and balance are
    // read again even without a change of value.
    connect(ui->cboClient, QOverload<int>::of(&QComboBox::activated), this, &SessionDetailsPage::showcontact);
    connect(ui->imgAddClient, &QToolButton::clicked, this, &SessionDetailsPage::addclient);
    connect(ui->imgAddProject, &QToolButton::clicked, this, &SessionDetailsPage::addproject);
    // The button's enabling rule, given in setform, depends on the billable flag, so a toggle has
    // to refresh it.
    connect(ui->chkBillable, &QCheckBox::toggled, ui->cmdInvoice, [this] { ui->cmdInvoice->refresh(); });
    connect(ui->cmdInvoice, &QPushButton::clicked, this,
            [this] { opensessionscreen(QStringLiteral("frminvoice"), true); });
    connect(ui->cmdTrackSheet, &QPushButton::clicked, this,
            [this] { opensessionscreen(QStringLiteral("frmtrksheet"), false); });
    // The answer goes back through the pointer: false from checkforchanges keeps the navigator on
    // the present row.
    connect(ui->cntNav, &cntnav::beforeskip, this, [this](bool *proceed) { *proceed = checkforchanges(); });
    // The row is another one now, so its client's projects, contact and balance are fetched before
    // the controls are redrawn.
    connect(ui->cntNav, &cntnav::afterskip, this, [this] {
        m_form->getprojects();
        showcontact();
        refresh();
    });
    connect(ui->cmdPrint, &QPushButton::clicked, this, &SessionDetailsPage::doprint);
}

void SessionDetailsPage::setform(frmsessions *form)
{
    m_form = form;
    SessionWorkSet *work = &form->workset();
    formbinder::bind(this);
    // The items come from the working set's client list, so after a new client reloadnames must
    // run before requery.
    ui->cboClient->setrowsource([work] {
        QList<ComboItem> items;
        items.reserve(work->clients().size());
        for (const auto &[name, key] : work->clients())
            items.append(ComboItem{name, key});
        return items;
    });
    ui->cboProject->setrowsource(QString::fromLatin1(SessionWorkSet::Projects), QStringLiteral("proj_nme"),
                                 QStringLiteral("project_pk"));
    ui->cmdInvoice->setenabledwhen(
        [work] { return work->hasCurrent() && work->work()->value(QStringLiteral("bill_flg")).toBool(); });
}

SessionDetailsPage::~SessionDetailsPage() = default;

cntdate *SessionDetailsPage::datepicker() const { return ui->dtpSessDate; }
txttime *SessionDetailsPage::timebox() const { return ui->txtTime; }
cboampm *SessionDetailsPage::ampmbox() const { return ui->cboAmPm; }
ClientCombo *SessionDetailsPage::clientcombo() const { return ui->cboClient; }
ProjectCombo *SessionDetailsPage::projectcombo() const { return ui->cboProject; }
cboaed *SessionDetailsPage::typecombo() const { return ui->cboSessType; }
txtbw *SessionDetailsPage::contactbox() const { return ui->txtContact; }
chkbw *SessionDetailsPage::billablebox() const { return ui->chkBillable; }
StateButton *SessionDetailsPage::invoicebutton() const { return ui->cmdInvoice; }
StateButton *SessionDetailsPage::tracksheetbutton() const { return ui->cmdTrackSheet; }
QToolButton *SessionDetailsPage::addclientbutton() const { return ui->imgAddClient; }
QToolButton *SessionDetailsPage::addprojectbutton() const { return ui->imgAddProject; }
cntnav *SessionDetailsPage::navigator() const { return ui->cntNav; }
ClientBalanceLink *SessionDetailsPage::balancelink() const { return ui->lblBalance; }

// Gives 0 without a form, without a current row or with a null artist_fk, as an empty variant
// converts to 0. addproject and the project combo's menu take 0 as no client chosen.
qint64 SessionDetailsPage::client() const
{
    return m_form && m_form->workset().hasCurrent()
               ? m_form->workset().work()->value(QStringLiteral("artist_fk")).toLongLong()
               : 0;
}

void SessionDetailsPage::focusdate()
{
    ui->dtpSessDate->txtDate()->setFocus();
}

void SessionDetailsPage::hidenavigator()
{
    ui->cntNav->hide();
}

void SessionDetailsPage::requeryprojects()
{
    ui->cboProject->requery();
    ui->cboProject->refresh();
}

void SessionDetailsPage::requeryclients()
{
    ui->cboClient->requery();
}

void SessionDetailsPage::showcontact()
{
    ui->txtContact->setText(m_form->workset().primarycontact(client()));
    showbalance();
}

void SessionDetailsPage::showbalance()
{
    ui->lblBalance->setstore(m_form->workset().datasession().store());
    ui->lblBalance->setclient(client());
}

// Expects artist_fk in the row to hold the new client already, because showcontact reads the key
// from there and not from the combo.
void SessionDetailsPage::clientchanged()
{
    showcontact();
    m_form->getprojects();
}

bool SessionDetailsPage::validatedata()
{
    frmbw *f = form();
    if (!f)
        return true;
    // The walk takes a page as one control without a mode: walk its controls.
    bool filled = true;
    // chkmandatory stands before the && so that it runs for every direct child even after one has
    // failed. With the first of three fields empty, filled turns false, the other two are still
    // checked, and the result stays false.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        filled = f->chkmandatory(child) && filled;
    if (filled)
        return true;
    // A caller can set this context value to get the false result without the message.
    if (!context::get(cv::plSuppressValidationMessage))
        editops::requiredmessage();
    return false;
}

// True means nothing stands in the way of going on, which includes having no current row. False
// means a mandatory field is empty or the row could not be stored; the steps after savecurrent run
// only for a stored row.
bool SessionDetailsPage::dosave()
{
    BW_SCOPE();
    SessionWorkSet &work = m_form->workset();
    if (!work.hasCurrent())
        return true;
    if (!validatedata())
        return false;
    if (!work.savecurrent()) {
        refresh();
        return false;
    }
    // Comes after the save, so a time from a failed save is not remembered.
    m_earlier->remember();
    context::set(cv::plChangesMade, true);
    if (Store *store = work.datasession().store())
        sessionchanges::aftersave(*store, *work.work());
    // A screen that opened this one as a dialog reloads on plChangesMade.
    if (!m_form->runsasdialog())
        LookupChanges::instance().announce(QStringLiteral("session"), &work.datasession());
    // The list is rebuilt as well, since the saved row may show another time, client or type
    // there.
    m_form->listpage()->setgrid();
    m_form->refresh();
    return true;
}

// Reverting can bring back another client, so the projects, contact and balance are read again
// before the redraw.
void SessionDetailsPage::dorevert()
{
    m_form->workset().revertcurrent();
    m_form->getprojects();
    showcontact();
    m_form->refresh();
}

void SessionDetailsPage::doprint()
{
    if (!m_form->workset().hasCurrent())
        return;
    sessionprint::details(m_form->workset().datasession(), m_form->workset().currentKey());
}

// The row may have changed while another page was in front, so what depends on it is reloaded
// before the base class activates the page.
void SessionDetailsPage::activate()
{
    m_form->getprojects();
    m_form->resettimepage();
    showcontact();
    pgbw::activate();
}

void SessionDetailsPage::opensessionscreen(const QString &screen, bool withProject)
{
    BW_SCOPE();
    SessionWorkSet &work = m_form->workset();
    // A session never stored is stored first, so that its key can be handed on.
    if (!work.hasCurrent() || !m_form->savedfirst())
        return;
    // The scope must last through doform, because the opened screen takes its session and project
    // from these values.
    ContextScope scope;
    scope.declare(cv::plModal, true);
    scope.declare(cv::piSession, work.currentKey());
    if (withProject)
        scope.declare(cv::piProject, work.work()->value(QStringLiteral("project_fk")).toLongLong());
    // The page may be destroyed while the other screen is open; the QPointer then turns null and
    // the balance is left alone.
    const QPointer<SessionDetailsPage> alive(this);
    Launcher::instance().doform(screen);
    // An invoice saved there changes what the client owes.
    if (alive)
        showbalance();
}

void SessionDetailsPage::addclient()
{
    BW_SCOPE();
    const qint64 added = addrecord(QStringLiteral("frmclients"), cv::plAddArtist, cv::piArtist);
    if (added == 0)
        return;
    m_form->workset().reloadnames();
    ui->cboClient->requery();
    // The key goes into the row first because clientchanged, called below, finds the client
    // through it.
    if (m_form->workset().hasCurrent())
        m_form->workset().work()->setValue(QStringLiteral("artist_fk"), added);
    ui->cboClient->setValue(added);
    clientchanged();
    refresh();
}

void SessionDetailsPage::addproject()
{
    BW_SCOPE();
    const qint64 artist = client();
    if (artist == 0) {
        prompt::messagebox(tr("Please choose an Artist before adding a new Project."),
                           tr("Choose An Artist"), Icon::Information, Buttons::Ok);
        return;
    }
    qint64 added = 0;
    {
        ContextScope scope;
        scope.declare(cv::plModal, true);
        scope.declare(cv::pnArtist, artist);
        scope.declare(cv::plAddProject, true);
        // Declared without a value for the projects screen to fill in; 0 afterwards means no
        // project was added.
        scope.declare(cv::piProject);
        Launcher::instance().doform(QStringLiteral("frmprojects"));
        // Read inside the block, since the declared value ends with the scope.
        added = context::get(cv::piProject);
    }
    if (added == 0)
        return;
    // The project list is reloaded before the combo is set, so that the new key is among its
    // entries.
    m_form->getprojects();
    m_form->workset().work()->setValue(QStringLiteral("project_fk"), added);
    ui->cboProject->setValue(added);
    refresh();
}

} // namespace bw
