/*
 * Lists the clients and starts adding, editing and printing from the list. The rows belong to the
 * screen's client set, reached through the form given to setform, so a new or chosen client is
 * simply the current row when the details page opens.
 */
#include "clientlistpage.h"
#include "ui_clientlistpage.h"

#include "clientprint.h"
#include "frmclients.h"

#include "data/cursor/cursor.h"
#include "framework/grid/gengrid.h"

#include <QHeaderView>

namespace bw {

ClientListPage::ClientListPage(QWidget *parent) : pgbw(parent), ui(std::make_unique<Ui::ClientListPage>())
{
    ui->setupUi(this);
    connect(ui->cmdPrint, &QPushButton::clicked, this, &ClientListPage::doprint);
}

ClientListPage::~ClientListPage() = default;

void ClientListPage::setform(frmclients *form)
{
    m_form = form;
    // The contact column is computed from two fields. Trimming drops the joining blank when one
    // name is empty: "Ann" and "" give "Ann".
    ui->grdClients->definesource(QStringLiteral("primarycontact"), [](const Cursor &c, int i) {
        const QString first = c.valueAt(i, c.fieldIndex(QStringLiteral("first_nme"))).toString();
        const QString last = c.valueAt(i, c.fieldIndex(QStringLiteral("last_nme"))).toString();
        return QVariant(QString(first + QLatin1Char(' ') + last).trimmed());
    });
    ui->grdClients->setrecordsource(calias());
    ui->grdClients->horizontalHeader()->setStretchLastSection(true);
}

gengrid *ClientListPage::grid() const { return ui->grdClients; }

void ClientListPage::setgrid()
{
    ui->grdClients->setgrid();
    ui->grdClients->setsortheader(0, QStringLiteral("ARTIST_NME"));
}

void ClientListPage::donew()
{
    ClientSet &set = m_form->clientset();
    // When no row could be added, the list stays in front and nothing is prefilled.
    if (!set.addclient())
        return;
    // Prefilling works on the row just added, so it follows addclient and precedes showing the
    // details.
    set.prefill(m_form->contact());
    m_form->showdetails();
    m_form->refresh();
}

void ClientListPage::doedit()
{
    if (m_form->clientset().hasCurrent())
        m_form->showdetails();
}

void ClientListPage::doprint()
{
    clientprint::list(m_form->clientset().datasession());
}

} // namespace bw
