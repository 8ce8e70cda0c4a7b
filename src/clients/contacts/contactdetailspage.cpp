/*
 * Edits the current contact of the form's ContactLog and keeps its client, names and phone format
 * in step. Choosing or adding a client goes through clientchosen(), which takes the names from the
 * client and then locks them. The phone format depends on the country of the studio, so the page
 * listens for changes of that country and of the lookup tables. dosave() first sets which fields
 * are mandatory, then validates, then stores. setform() has to run before the page is used,
 * because it supplies the log and fills the combo.
 */
#include "contactdetailspage.h"
#include "ui_contactdetailspage.h"

#include "contactlistpage.h"
#include "frmcontacts.h"

#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "data/session/datasession.h"
#include "framework/app/appvalues.h"
#include "framework/app/studiocountry.h"
#include "framework/base/chkbw.h"
#include "framework/base/edtbw.h"
#include "framework/base/refreshcontrols.h"
#include "framework/base/txtbw.h"
#include "framework/binding/formbinder.h"
#include "framework/buttons/cmdbase.h"
#include "framework/buttons/cntnav.h"
#include "framework/context/contextvalues.h"
#include "framework/controls/cntdate.h"
#include "framework/controls/maskededit.h"
#include "framework/grid/gengrid.h"
#include "framework/launcher/addrecord.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/cboaed.h"
#include "framework/lookup/lookupchanges.h"
#include "framework/pictures/pictures.h"

#include <QContextMenuEvent>
#include <QToolButton>

namespace bw {

namespace {
const QString kReadOnly = QStringLiteral("R");
const QString kMandatory = QStringLiteral("M");
const QString kEditable = QStringLiteral("E");
} // namespace

ContactDetailsPage::ContactDetailsPage(QWidget *parent)
    : pgbw(parent), ui(std::make_unique<Ui::ContactDetailsPage>())
{
    ui->setupUi(this);
    ui->imgAddClient->setIcon(picture(QStringLiteral("add.bmp")));
    ui->cmdCreateSession->setpicture(QStringLiteral("calendar.bmp"));
    // Lets eventFilter() catch the request for the combo's menu.
    ui->cboClient->installEventFilter(this);

    connect(ui->cboClient, QOverload<int>::of(&QComboBox::activated), this, &ContactDetailsPage::clientchosen);
    connect(ui->imgAddClient, &QToolButton::clicked, this, &ContactDetailsPage::addclient);
    connect(ui->cmdCreateSession, &QPushButton::clicked, this, &ContactDetailsPage::createsession);
    connect(ui->chkFollowUp, &QCheckBox::toggled, this, &ContactDetailsPage::followcaption);
    // The navigator moves only if checkforchanges() allows it; the answer goes back through the
    // pointer.
    connect(ui->cntNav, &cntnav::beforeskip, this, [this](bool *proceed) { *proceed = checkforchanges(); });
    // Another contact is now current, and it may or may not be linked to a client, so the name
    // fields are set again.
    connect(ui->cntNav, &cntnav::afterskip, this, [this] {
        setnamemodes();
        refresh();
    });
}

ContactDetailsPage::~ContactDetailsPage() = default;

void ContactDetailsPage::setform(frmcontacts *form)
{
    m_form = form;
    // The row source below keeps this plain pointer, so the log has to live as long as the combo
    // can ask for its list.
    ContactLog *log = &form->log();
    formbinder::bind(this);
    // Read again each time the list is asked for: after the clients screen
    // was opened from the combo's menu, its changes show.
    ui->cboClient->setrowsource([log] {
        log->requeryclients();
        QList<ComboItem> items;
        items.reserve(log->clientlist().size());
        // Key 0 becomes an empty value, which clientchosen() reads back as 0, that is, no client.
        for (const auto &[name, key] : log->clientlist())
            items.append(ComboItem{name, key == 0 ? QVariant() : QVariant(key)});
        return items;
    });
    ui->cboClient->requery();
    connect(&LookupChanges::instance(), &LookupChanges::changed, this, [this](const QString &table) {
        if (table == QLatin1String("artist")) {
            requeryclients();
        } else if (table == QLatin1String("ctry_cfg") || table == QLatin1String("studio_info")) {
            if (Cursor *formats = m_form->log().datasession().cursor(QStringLiteral("ctry_cfg")))
                formats->refresh();
            // Applied without comparing countries, as the format itself may have changed while the
            // country stayed the same. followcountry() would skip that case.
            applyphoneformat();
            refreshcontrol(ui->txtPhone);
        }
    });
    // Chosen on the studio information screen: the field follows at once.
    connect(&StudioCountry::instance(), &StudioCountry::changed, this, [this] { followcountry(); });
    applyphoneformat();
    followcaption();
}

cntdate *ContactDetailsPage::datepicker() const { return ui->dtpContDate; }
cboaed *ContactDetailsPage::methodcombo() const { return ui->cboMethod; }
cbobw *ContactDetailsPage::clientcombo() const { return ui->cboClient; }
QToolButton *ContactDetailsPage::addclientbutton() const { return ui->imgAddClient; }
txtbw *ContactDetailsPage::clientname() const { return ui->txtClientName; }
txtbw *ContactDetailsPage::contactname() const { return ui->txtContactName; }
edtbw *ContactDetailsPage::notesbox() const { return ui->edtNotes; }
txtbw *ContactDetailsPage::emailbox() const { return ui->txtEmail; }
MaskedEdit *ContactDetailsPage::phonebox() const { return ui->txtPhone; }
chkbw *ContactDetailsPage::followupbox() const { return ui->chkFollowUp; }
cmdbase *ContactDetailsPage::sessionbutton() const { return ui->cmdCreateSession; }
cntnav *ContactDetailsPage::navigator() const { return ui->cntNav; }

void ContactDetailsPage::focusdate()
{
    ui->dtpContDate->txtDate()->setFocus();
}

void ContactDetailsPage::applyphoneformat()
{
    // Remembers the country this format was set for; followcountry() compares against it.
    m_country = app::gccountry();
    m_formatApplied = true;
    // Literals are shown, only the typed characters are stored.
    ui->txtPhone->setFormat(m_form->log().phoneformat(), InputMask::Storage::TypedOnly);
}

void ContactDetailsPage::followcountry()
{
    // Until a format was applied, m_country says nothing, so the comparison counts only together
    // with the flag.
    if (m_formatApplied && m_country == app::gccountry())
        return;
    applyphoneformat();
    refreshcontrol(ui->txtPhone);
}

// Colours the caption red while the box is checked. setform() and activate() call it as well,
// because toggled is sent only when the state changes.
void ContactDetailsPage::followcaption()
{
    QPalette palette = ui->chkFollowUp->palette();
    palette.setColor(QPalette::WindowText, ui->chkFollowUp->isChecked() ? QColor(Qt::red) : QColor(Qt::black));
    ui->chkFollowUp->setPalette(palette);
}

void ContactDetailsPage::setnamemodes()
{
    // The names of a linked contact come from its client and cannot be typed over. With client() 7
    // both fields become "R"; with 0 the client name becomes "M" and the contact name "E".
    const bool linked = m_form->log().client() != 0;
    ui->txtClientName->setCobjmode(linked ? kReadOnly : kMandatory);
    ui->txtContactName->setCobjmode(linked ? kReadOnly : kEditable);
}

void ContactDetailsPage::requeryclients()
{
    ui->cboClient->requery();
}

void ContactDetailsPage::clientchosen()
{
    BW_SCOPE();
    ContactLog &log = m_form->log();
    const qint64 key = ui->cboClient->value().toLongLong();
    // Key 0 skips the fill, so taking the client away leaves the names as they are and only makes
    // them editable again.
    if (key != 0 && !log.fillfromclient(key)) {
        // Deleted by another user since the list was read: no client.
        if (log.hasCurrent())
            log.contacts()->setValue(QStringLiteral("artist_fk"), 0);
        requeryclients();
    }
    setnamemodes();
    m_form->refresh();
}

void ContactDetailsPage::addclient()
{
    BW_SCOPE();
    const qint64 added = addrecord(QStringLiteral("frmclients"), cv::plAddArtist, cv::piArtist);
    // 0 means that no client was added; the contact then stays as it was.
    if (added == 0 || !m_form->log().hasCurrent())
        return;
    // The list is read again first, so that the new key has an entry when the combo is set to it.
    requeryclients();
    m_form->log().contacts()->setValue(QStringLiteral("artist_fk"), added);
    // Has to precede clientchosen(), which reads its key from the combo. Setting the value by code
    // does not send activated, hence the direct call.
    ui->cboClient->setValue(added);
    // A client just added counts as chosen: its names are taken at once.
    clientchosen();
}

void ContactDetailsPage::createsession()
{
    BW_SCOPE();
    ContactLog &log = m_form->log();
    if (!log.hasCurrent())
        return;
    // The contact as it is on the screen, saved or not; the sessions screen
    // hands it on to the clients screen when a client is added there.
    ContextScope scope;
    scope.declare(cv::plModal, true);
    scope.declare(cv::plAddSession, true);
    scope.declare(cv::oContact, log.record());
    // Runs while the scope above still stands. Nothing is read back afterwards, so the contact on
    // this page is left alone.
    Launcher::instance().doform(QStringLiteral("frmsessions"));
}

bool ContactDetailsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->cboClient && event->type() == QEvent::ContextMenu) {
        // The clients screen opens on the chosen client.
        ContextScope scope;
        const qint64 key = ui->cboClient->value().toLongLong();
        // Declared around the menu, so that a screen opened from it finds the key. Without a
        // chosen client nothing is declared.
        if (key != 0)
            scope.declare(cv::piArtist, key);
        ui->cboClient->showmenu();
        // The event ends here, otherwise the combo would handle the same request again.
        return true;
    }
    return pgbw::eventFilter(watched, event);
}

bool ContactDetailsPage::dosave()
{
    BW_SCOPE();
    ContactLog &log = m_form->log();
    // Without a contact there is nothing to save, which counts as success.
    if (!log.hasCurrent())
        return true;
    const Cursor *c = log.contacts();
    // Whether phone and e-mail are mandatory depends on the link to a client and on what both
    // fields hold, so it is worked out anew at each save. The modes have to be set before
    // validatedata(), whose walk goes by them.
    const ContactLog::ReachModes modes = ContactLog::reachmodes(
        log.client() != 0, c->value(QStringLiteral("phone_num")).toString(),
        c->value(QStringLiteral("email_val")).toString(), {ui->txtPhone->cobjmode(), ui->txtEmail->cobjmode()});
    ui->txtPhone->setCobjmode(modes.phone);
    ui->txtEmail->setCobjmode(modes.email);
    refresh();
    // The walk leaves the empty mandatory fields highlighted.
    if (!validatedata())
        return false;
    if (!log.savecurrent()) {
        // After a failed save the client list is read again and the whole form refreshed, so that
        // the user goes on from current data.
        requeryclients();
        m_form->refresh();
        return false;
    }
    m_form->listpage()->grid()->refresh();
    m_form->refresh();
    return true;
}

void ContactDetailsPage::activate()
{
    if (!m_form)
        return;
    // Name modes and phone format are settled before the base class activates the page, because
    // the contact or the country may have changed while another page was in front.
    setnamemodes();
    followcountry();
    // The button belongs to the form and not to this page, so its mode is set each time the page
    // comes to the front.
    m_form->followupbutton()->setCobjmode(QStringLiteral("D"));
    m_form->followupbutton()->refresh();
    pgbw::activate();
    followcaption();
}

} // namespace bw
