/*
 * Holds the list of a client's links and the details of one link as two inner pages, and moves
 * between them. Each activation puts the list in front and refills the working set for the client
 * then current. setform has to come first, since reload uses the screen without checking for it.
 */
#include "clientlinkspage.h"
#include "ui_clientlinkspage.h"

#include "clientlinks.h"
#include "frmclients.h"
#include "linkdetailspage.h"
#include "linklistpage.h"

#include "framework/base/pgfbw.h"

namespace bw {

ClientLinksPage::ClientLinksPage(QWidget *parent) : pgbw(parent), ui(std::make_unique<Ui::ClientLinksPage>())
{
    ui->setupUi(this);
}

ClientLinksPage::~ClientLinksPage() = default;

void ClientLinksPage::setform(frmclients *form)
{
    m_form = form;
    ui->pgLinkList->setform(form, this);
    ui->pgLinkDetails->setform(form, this);
}

pgfbw *ClientLinksPage::innerpages() const { return ui->pgfLinks; }
LinkListPage *ClientLinksPage::listpage() const { return ui->pgLinkList; }
LinkDetailsPage *ClientLinksPage::detailspage() const { return ui->pgLinkDetails; }

void ClientLinksPage::reload()
{
    // The refill discards pending link rows, so a link still being edited must be saved before
    // this runs.
    clientlinks::reload(m_form->clientset().datasession(), m_form->clientset().currentKey());
    ui->pgLinkList->setgrid();
    m_form->refresh();
}

void ClientLinksPage::showdetails(bool focusdescription)
{
    ui->pgfLinks->setactivepage(ui->pgLinkDetails);
    ui->pgLinkDetails->focus(focusdescription);
}

void ClientLinksPage::showlist()
{
    // With the list already in front, no page change is started.
    if (ui->pgfLinks->currentIndex() != 0)
        ui->pgfLinks->setactivepage(0);
}

bool ClientLinksPage::checkforchanges()
{
    // Leaving "Links" from "Link Details" asks about a pending link; the
    // list comes first again next time.
    if (ui->pgfLinks->currentWidget() == ui->pgLinkDetails && !ui->pgLinkDetails->checkforchanges())
        return false;
    showlist();
    return true;
}

void ClientLinksPage::activate()
{
    if (!m_form)
        return;
    showlist();
    reload();
    m_form->updatecaption();
    emit pageactivated();
}

} // namespace bw
