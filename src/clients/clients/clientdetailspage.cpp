/*
 * Edits the current client of the frmclients screen, which owns the client data and is handed over
 * through setform before the page can do its work. Showing the page, choosing a country and moving
 * with the navigator all set the country's input formats again. Saving goes through the base page
 * and then brings the other views up to date. Print and E-mail pass the client on to output code.
 */
#include "clientdetailspage.h"
#include "ui_clientdetailspage.h"

#include "clientlistpage.h"
#include "clientprint.h"
#include "frmclients.h"

#include "clients/reference/getformat.h"
#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "data/session/datasession.h"
#include "framework/app/appvalues.h"
#include "framework/base/cbobw.h"
#include "framework/base/edtbw.h"
#include "framework/base/txtbw.h"
#include "framework/binding/formbinder.h"
#include "framework/buttons/cntnav.h"
#include "framework/context/contextvalues.h"
#include "framework/controls/maskededit.h"
#include "framework/lookup/lookupchanges.h"
#include "output/email/emailcomponent.h"

namespace bw {

ClientDetailsPage::ClientDetailsPage(QWidget *parent) : pgbw(parent), ui(std::make_unique<Ui::ClientDetailsPage>())
{
    ui->setupUi(this);
    connect(ui->cmdPrint, &QPushButton::clicked, this, &ClientDetailsPage::doprint);
    connect(ui->cmdEmail, &QPushButton::clicked, this, &ClientDetailsPage::doemail);
    // Qt emits activated only when the user picks an entry, so filling the combo from a record
    // does not run countrychosen.
    connect(ui->cboCountry, QOverload<int>::of(&QComboBox::activated), this, &ClientDetailsPage::countrychosen);
    // The navigator asks before it leaves the record; setting proceed to false keeps it there.
    connect(ui->cntNav, &cntnav::beforeskip, this, [this](bool *proceed) { *proceed = checkforchanges(); });
    // The new record may belong to another country, so its formats are set before the refresh puts
    // its values into the boxes.
    connect(ui->cntNav, &cntnav::afterskip, this, [this] {
        applyformats();
        m_form->refresh();
    });
}

ClientDetailsPage::~ClientDetailsPage() = default;

void ClientDetailsPage::setform(frmclients *form)
{
    m_form = form;
    formbinder::bind(this);
    ui->cboCountry->setrowsource(QStringLiteral("countries"), QStringLiteral("country"), QStringLiteral("ctry_cde"));
}

txtbw *ClientDetailsPage::namebox() const { return ui->txtName; }
cbobw *ClientDetailsPage::countrycombo() const { return ui->cboCountry; }
MaskedEdit *ClientDetailsPage::phonebox() const { return ui->txtPhone; }
MaskedEdit *ClientDetailsPage::altphonebox() const { return ui->txtAltPhone; }
MaskedEdit *ClientDetailsPage::zipbox() const { return ui->txtZip; }
MaskedEdit *ClientDetailsPage::statebox() const { return ui->txtState; }
edtbw *ClientDetailsPage::emailbox() const { return ui->edtEmail; }
cntnav *ClientDetailsPage::navigator() const { return ui->cntNav; }

void ClientDetailsPage::focusname()
{
    ui->txtName->setFocus();
}

void ClientDetailsPage::applyformats()
{
    const ClientSet &set = m_form->clientset();
    const QString phone = set.format(formatkind::Phone);
    // Both phone boxes share the country's one phone format. Phones and postal code use TypedOnly
    // storage, the state uses WithLiterals, so changing a mode changes what ends up in the record.
    ui->txtPhone->setFormat(phone, InputMask::Storage::TypedOnly);
    ui->txtAltPhone->setFormat(phone, InputMask::Storage::TypedOnly);
    ui->txtZip->setFormat(set.format(formatkind::PostalCode), InputMask::Storage::TypedOnly);
    ui->txtState->setFormat(set.format(formatkind::State), InputMask::Storage::WithLiterals, true);
}

void ClientDetailsPage::countrychosen()
{
    // The same steps as showing the page: the new country's formats at once.
    activate();
}

void ClientDetailsPage::activate()
{
    // The page can be activated before setform has run; there is no client to show then.
    if (!m_form)
        return;
    // The default country has to be in place before applyformats, which looks up the formats by
    // way of the client set.
    m_form->clientset().defaultcountry(app::gccountry());
    applyformats();
    pgbw::activate();
    m_form->updatecaption();
}

bool ClientDetailsPage::dosave()
{
    BW_SCOPE();
    ClientSet &set = m_form->clientset();
    // With no current client there is nothing to save, and true lets the caller carry on.
    if (!set.hasCurrent())
        return true;
    if (!pgbw::dosave())
        return false;
    // A newly added client becomes the current one in the shared context once the base page has
    // saved it.
    if (m_form->addmode())
        context::set(cv::piArtist, set.currentKey());
    // Other users of the client lookup learn of the change; the page's own session goes along as
    // its origin.
    LookupChanges::instance().announce(QStringLiteral("artist"), &set.datasession());
    m_form->listpage()->refresh();
    m_form->refresh();
    return true;
}

void ClientDetailsPage::doprint()
{
    clientprint::details(m_form->clientset().datasession());
}

void ClientDetailsPage::doemail()
{
    BW_SCOPE();
    if (!output::emailcomponent::available())
        return;
    // The values declared here must be set before run and belong to this scope, so it has to last
    // until run returns.
    ContextScope scope;
    // As typed, saved or not; several addresses stay comma-separated.
    scope.declare(cv::pcRecipients, ui->edtEmail->toPlainText());
    scope.declare(cv::plAddressBook, false);
    scope.declare(cv::pcTempRun, QStringLiteral("do form frmemail"));
    output::emailcomponent::run();
}

} // namespace bw
