/*
 * Sets up the additional-info page, binds its controls once setform has handed over the screen,
 * and has that screen renew its caption each time the page is activated.
 */
#include "clientinfopage.h"
#include "ui_clientinfopage.h"

#include "frmclients.h"

#include "framework/binding/formbinder.h"

namespace bw {

ClientInfoPage::ClientInfoPage(QWidget *parent) : pgbw(parent), ui(std::make_unique<Ui::ClientInfoPage>())
{
    ui->setupUi(this);
}

ClientInfoPage::~ClientInfoPage() = default;

void ClientInfoPage::setform(frmclients *form)
{
    m_form = form;
    formbinder::bind(this);
}

void ClientInfoPage::activate()
{
    pgbw::activate();
    if (m_form)
        m_form->updatecaption();
}

} // namespace bw
