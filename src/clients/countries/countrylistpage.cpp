/*
 * Lists the countries and carries out the commands on them through the screen's CountrySet. Adding
 * and editing lead to the details page; deleting stays on the list and brings the dependent data
 * up to date.
 */
#include "countrylistpage.h"
#include "ui_countrylistpage.h"

#include "frmcountries.h"

#include "framework/grid/gengrid.h"
#include "framework/lookup/lookupchanges.h"

#include <QHeaderView>

namespace bw {

CountryListPage::CountryListPage(QWidget *parent) : pgbw(parent), ui(std::make_unique<Ui::CountryListPage>())
{
    ui->setupUi(this);
}

CountryListPage::~CountryListPage() = default;

void CountryListPage::setform(frmcountries *form)
{
    m_form = form;
    ui->grdCountries->setrecordsource(calias());
    ui->grdCountries->horizontalHeader()->setStretchLastSection(true);
    ui->grdCountries->setgrid();
}

gengrid *CountryListPage::grid() const
{
    return ui->grdCountries;
}

void CountryListPage::donew()
{
    // The new row becomes current before the page changes, so the details open on it.
    m_form->countryset().addcountry();
    m_form->showdetails();
    m_form->refresh();
}

void CountryListPage::doedit()
{
    m_form->showdetails();
}

void CountryListPage::dodelete()
{
    // The store takes the country's format lines with it.
    pgbw::dodelete();
    // The line cursor still holds the rows the store removed along with the country; reading it
    // again keeps them from being used.
    if (Cursor *lines = m_form->countryset().lines())
        lines->refresh();
    LookupChanges::instance().announce(QStringLiteral("countries"), datasession());
    ui->grdCountries->setgrid();
}

} // namespace bw
