/*
 * Lists the client's links and starts what is done with them. The grid and the details page work
 * on the same current row of the clientlinks working set, so editing only has to switch pages
 * through m_links.
 */
#include "linklistpage.h"
#include "ui_linklistpage.h"

#include "clientlinks.h"
#include "clientlinkspage.h"
#include "frmclients.h"

#include "data/cursor/cursor.h"
#include "framework/grid/gengrid.h"

#include <QHeaderView>

namespace bw {

LinkListPage::LinkListPage(QWidget *parent) : pgbw(parent), ui(std::make_unique<Ui::LinkListPage>())
{
    ui->setupUi(this);
    connect(ui->cmdOpen, &QPushButton::clicked, this, &LinkListPage::doopen);
}

LinkListPage::~LinkListPage() = default;

void LinkListPage::setform(frmclients *form, ClientLinksPage *links)
{
    m_form = form;
    m_links = links;
    ui->grdLinks->setrecordsource(calias());
    ui->grdLinks->horizontalHeader()->setStretchLastSection(true);
}

gengrid *LinkListPage::grid() const { return ui->grdLinks; }

void LinkListPage::setgrid()
{
    ui->grdLinks->setgrid();
}

void LinkListPage::donew()
{
    DataSession &ds = m_form->clientset().datasession();
    // A client never stored is not saved at this point; LinkDetailsPage::dosave() does that before
    // it saves the link.
    if (!clientlinks::addlink(ds, m_form->clientset().currentKey()))
        return;
    ui->grdLinks->refresh();
    m_links->showdetails(true);
}

void LinkListPage::doedit()
{
    m_links->showdetails(false);
}

void LinkListPage::dodelete()
{
    // The links are read again only after a deletion took place; the page is refreshed either way.
    if (clientlinks::deletecurrent(m_form->clientset().datasession()))
        m_links->reload();
    refresh();
}

void LinkListPage::doopen()
{
    Cursor *w = clientlinks::work(m_form->clientset().datasession());
    if (w && w->hasRow())
        clientlinks::open(w->value(QStringLiteral("weburl_val")).toString());
}

} // namespace bw
