#include "sessiondetailspage.h"

#include "clientcombo.h"
#include "frmsessions.h"
#include "projectcombo.h"
#include "sessionlistpage.h"
#include "statebutton.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "framework/base/chkbw.h"
#include "framework/base/edtbw.h"
#include "framework/base/editops.h"
#include "framework/base/lblbw.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/binding/fieldbinding.h"
#include "framework/buttons/cntnav.h"
#include "framework/buttons/cmdbase.h"
#include "framework/context/contextvalues.h"
#include "framework/controls/cboampm.h"
#include "framework/controls/cntdate.h"
#include "framework/controls/txttime.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/cboaed.h"
#include "framework/lookup/lookupchanges.h"
#include "framework/pictures/pictures.h"
#include "scheduling/common/earlierentries.h"
#include "scheduling/sessions/sessionprint.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>

namespace bw {

namespace {

QString field(const char *name)
{
    return QString::fromLatin1(SessionWorkSet::Work) + QLatin1Char('.') + QLatin1String(name);
}

QToolButton *addPicture(QWidget *parent, const QString &name, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(picture(QStringLiteral("add.bmp")));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    return button;
}

} // namespace

SessionDetailsPage::SessionDetailsPage(frmsessions *form) : pgbw(form), m_form(form)
{
    setObjectName(QStringLiteral("pgSessionDetails"));
    setCalias(QStringLiteral("tmpsession"));
    setLedittab(true);
    SessionWorkSet *work = &form->workset();
    auto *grid = new QGridLayout(this);
    int row = 0;
    const auto label = [&](const QString &caption) { grid->addWidget(new lblbw(caption, this), row, 0); };

    label(QStringLiteral("Session Date:"));
    m_date = new cntdate(this);
    m_date->setObjectName(QStringLiteral("dtpSessDate"));
    m_date->setCobjmode(QStringLiteral("M"));
    FieldBinding::bind(m_date, field("sess_dte"));
    grid->addWidget(m_date, row, 1);
    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(new lblbw(QStringLiteral("Time:"), this));
    m_time = new txttime(this);
    m_time->setObjectName(QStringLiteral("txtTime"));
    m_time->setL24hrformat(false);
    m_time->setLstripcolon(false);
    m_time->setCobjmode(QStringLiteral("M"));
    m_time->setMaximumWidth(80);
    FieldBinding::bind(m_time, field("sess_tme"));
    m_earlier = new EarlierEntries(m_time, QStringLiteral("session.sess_tme"));
    timeRow->addWidget(m_time);
    m_ampm = new cboampm(this);
    m_ampm->setObjectName(QStringLiteral("cboAmPm"));
    m_ampm->setCobjmode(QStringLiteral("M"));
    FieldBinding::bind(m_ampm, field("ampm_cde"));
    timeRow->addWidget(m_ampm);
    timeRow->addStretch();
    grid->addLayout(timeRow, row++, 2, 1, 2);

    label(QStringLiteral("Client:"));
    m_client = new ClientCombo(this);
    m_client->setObjectName(QStringLiteral("cboClient"));
    m_client->setCobjmode(QStringLiteral("M"));
    m_client->setrowsource([work] {
        QList<ComboItem> items;
        items.reserve(work->clients().size());
        for (const auto &[name, key] : work->clients())
            items.append(ComboItem{name, key});
        return items;
    });
    m_client->setControlsource(field("artist_fk"));
    grid->addWidget(m_client, row, 1);
    m_addClient = addPicture(this, QStringLiteral("imgAddClient"), QStringLiteral("Add a new Client"));
    grid->addWidget(m_addClient, row, 2);
    connect(m_client, &cbobw::valueChanged, this, &SessionDetailsPage::clientchanged);
    connect(m_client, QOverload<int>::of(&QComboBox::activated), this, &SessionDetailsPage::showcontact);
    connect(m_addClient, &QToolButton::clicked, this, &SessionDetailsPage::addclient);
    ++row;

    label(QStringLiteral("Primary Contact:"));
    m_contact = new txtbw(this);
    m_contact->setObjectName(QStringLiteral("txtContact"));
    m_contact->setCobjmode(QStringLiteral("R"));
    grid->addWidget(m_contact, row++, 1);

    label(QStringLiteral("Project (optional):"));
    m_project = new ProjectCombo([this] { return client(); }, [this] { m_form->getprojects(); }, this);
    m_project->setObjectName(QStringLiteral("cboProject"));
    m_project->setCobjmode(QStringLiteral("O"));
    m_project->setrowsource(QString::fromLatin1(SessionWorkSet::Projects), QStringLiteral("proj_nme"),
                            QStringLiteral("project_pk"));
    m_project->setControlsource(field("project_fk"));
    grid->addWidget(m_project, row, 1);
    m_addProject = addPicture(this, QStringLiteral("imgAddProject"), QStringLiteral("Add a new Project"));
    grid->addWidget(m_addProject, row, 2);
    connect(m_addProject, &QToolButton::clicked, this, &SessionDetailsPage::addproject);
    ++row;

    label(QStringLiteral("Session Type:"));
    m_type = new cboaed(this);
    m_type->setObjectName(QStringLiteral("cboSessType"));
    m_type->setLallownew(true);
    m_type->setLallowedit(true);
    m_type->setLallowdelete(true);
    m_type->setLgetpk(false);
    m_type->setCformtocall(QStringLiteral("frmsesstype"));
    m_type->setlookuptable(QStringLiteral("sess_type"), QStringLiteral("sestyp_dsc"), QStringLiteral("sesstyp_pk"));
    m_type->setControlsource(field("sesstyp_fk"));
    m_type->setCobjmode(QStringLiteral("M"));
    grid->addWidget(m_type, row++, 1);

    label(QStringLiteral("Est. Duration:"));
    auto *hours = new txtbw(this);
    hours->setObjectName(QStringLiteral("txtHours"));
    hours->setControlsource(field("sess_qty"));
    hours->setLnegative(false);
    auto *hoursRow = new QHBoxLayout;
    hoursRow->addWidget(hours);
    hoursRow->addWidget(new lblbw(QStringLiteral("Hrs"), this));
    hoursRow->addStretch();
    grid->addLayout(hoursRow, row++, 1);

    label(QStringLiteral("Session Description:"));
    auto *description = new txtbw(this);
    description->setObjectName(QStringLiteral("txtDescription"));
    description->setMaxLength(75);
    description->setControlsource(field("sess_dsc"));
    grid->addWidget(description, row++, 1, 1, 3);

    label(QStringLiteral("Pre-Session Notes:"));
    auto *pre = new edtbw(this);
    pre->setObjectName(QStringLiteral("edtPreNotes"));
    pre->setControlsource(field("sess_txt"));
    grid->addWidget(pre, row++, 1, 1, 3);
    label(QStringLiteral("Post-Session Notes:"));
    auto *post = new edtbw(this);
    post->setObjectName(QStringLiteral("edtPostNotes"));
    post->setControlsource(field("post_txt"));
    grid->addWidget(post, row++, 1, 1, 3);

    auto *flags = new QHBoxLayout;
    auto *tentative = new chkbw(QStringLiteral("Tentative"), this);
    tentative->setObjectName(QStringLiteral("chkTentative"));
    tentative->setControlsource(field("tentat_flg"));
    auto *cancelled = new chkbw(QStringLiteral("Canceled"), this);
    cancelled->setObjectName(QStringLiteral("chkCanceled"));
    cancelled->setControlsource(field("cancel_flg"));
    m_billable = new chkbw(QStringLiteral("Session is Billable:"), this);
    m_billable->setObjectName(QStringLiteral("chkBillable"));
    m_billable->setLayoutDirection(Qt::RightToLeft);
    m_billable->setControlsource(field("bill_flg"));
    flags->addWidget(tentative);
    flags->addWidget(cancelled);
    flags->addStretch();
    flags->addWidget(m_billable);
    grid->addLayout(flags, row++, 0, 1, 4);

    m_invoice = new StateButton(
        QStringLiteral("&Invoice"),
        [work] { return work->hasCurrent() && work->work()->value(QStringLiteral("bill_flg")).toBool(); }, this);
    m_invoice->setObjectName(QStringLiteral("cmdInvoice"));
    m_tracksheet = new StateButton(QStringLiteral("Track Sheet"), [] { return true; }, this);
    m_tracksheet->setObjectName(QStringLiteral("cmdTrackSheet"));
    connect(m_billable, &QCheckBox::toggled, m_invoice, [this] { m_invoice->refresh(); });
    connect(m_invoice, &QPushButton::clicked, this, [this] { opensessionscreen(QStringLiteral("frminvoice"), true); });
    connect(m_tracksheet, &QPushButton::clicked, this,
            [this] { opensessionscreen(QStringLiteral("frmtrksheet"), false); });

    m_nav = new cntnav(this);
    m_nav->setObjectName(QStringLiteral("cntNav"));
    m_nav->setCcursor(QString::fromLatin1(SessionWorkSet::Work));
    m_nav->setCentity(QStringLiteral("Session"));
    connect(m_nav, &cntnav::beforeskip, this, [this](bool *proceed) { *proceed = checkforchanges(); });
    connect(m_nav, &cntnav::afterskip, this, [this] {
        m_form->getprojects();
        showcontact();
        refresh();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_invoice);
    buttons->addWidget(m_tracksheet);
    buttons->addStretch();
    buttons->addWidget(m_nav);
    buttons->addStretch();
    auto *save = new cmdbase(ButtonRole::Save, this);
    save->setObjectName(QStringLiteral("cmdSave"));
    auto *undo = new cmdbase(ButtonRole::Undo, this);
    undo->setObjectName(QStringLiteral("cmdUndo"));
    auto *print = new cmdbase(ButtonRole::Print, this);
    print->setObjectName(QStringLiteral("cmdPrint"));
    connect(print, &QPushButton::clicked, this, &SessionDetailsPage::doprint);
    buttons->addWidget(save);
    buttons->addWidget(undo);
    buttons->addWidget(print);
    grid->addLayout(buttons, row++, 0, 1, 4);
    grid->setColumnStretch(3, 1);
}

qint64 SessionDetailsPage::client() const
{
    return m_form->workset().hasCurrent()
               ? m_form->workset().work()->value(QStringLiteral("artist_fk")).toLongLong()
               : 0;
}

void SessionDetailsPage::focusdate()
{
    m_date->txtDate()->setFocus();
}

void SessionDetailsPage::hidenavigator()
{
    m_nav->hide();
}

void SessionDetailsPage::requeryprojects()
{
    m_project->requery();
    m_project->refresh();
}

void SessionDetailsPage::requeryclients()
{
    m_client->requery();
}

void SessionDetailsPage::showcontact()
{
    m_contact->setText(m_form->workset().primarycontact(client()));
}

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
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        filled = f->chkmandatory(child) && filled;
    if (filled)
        return true;
    if (!context::get(cv::plSuppressValidationMessage))
        editops::requiredmessage();
    return false;
}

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
    m_earlier->remember();
    context::set(cv::plChangesMade, true);
    // A screen that opened this one as a dialog reloads on plChangesMade.
    if (!m_form->runsasdialog())
        LookupChanges::instance().announce(QStringLiteral("session"), &work.datasession());
    m_form->listpage()->setgrid();
    m_form->refresh();
    return true;
}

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
    ContextScope scope;
    scope.declare(cv::plModal, true);
    scope.declare(cv::piSession, work.currentKey());
    if (withProject)
        scope.declare(cv::piProject, work.work()->value(QStringLiteral("project_fk")).toLongLong());
    Launcher::instance().doform(screen);
}

void SessionDetailsPage::addclient()
{
    BW_SCOPE();
    qint64 added = 0;
    {
        ContextScope scope;
        scope.declare(cv::plModal, true);
        scope.declare(cv::plAddArtist, true);
        scope.declare(cv::piArtist);
        Launcher::instance().doform(QStringLiteral("frmclients"));
        added = context::get(cv::piArtist);
    }
    if (added == 0)
        return;
    m_form->workset().reloadnames();
    m_client->requery();
    if (m_form->workset().hasCurrent())
        m_form->workset().work()->setValue(QStringLiteral("artist_fk"), added);
    m_client->setValue(added);
    clientchanged();
    refresh();
}

void SessionDetailsPage::addproject()
{
    BW_SCOPE();
    const qint64 artist = client();
    if (artist == 0) {
        prompt::messagebox(QStringLiteral("Please choose an Artist before adding a new Project."),
                           QStringLiteral("Choose An Artist"), Icon::Information, Buttons::Ok);
        return;
    }
    qint64 added = 0;
    {
        ContextScope scope;
        scope.declare(cv::plModal, true);
        scope.declare(cv::pnArtist, artist);
        scope.declare(cv::plAddProject, true);
        scope.declare(cv::piProject);
        Launcher::instance().doform(QStringLiteral("frmprojects"));
        added = context::get(cv::piProject);
    }
    if (added == 0)
        return;
    m_form->getprojects();
    m_form->workset().work()->setValue(QStringLiteral("project_fk"), added);
    m_project->setValue(added);
    refresh();
}

} // namespace bw
