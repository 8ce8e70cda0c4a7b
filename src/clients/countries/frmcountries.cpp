/*
 * Opens the country tables and joins a list page and a details page around one CountrySet, so both
 * work on the same current country.
 */
#include "frmcountries.h"
#include "ui_frmcountries.h"

#include "countrydetailspage.h"
#include "countrylistpage.h"

#include "data/core/callstack.h"
#include "framework/base/pgfbw.h"

namespace bw {

frmcountries::frmcountries(QWidget *parent)
    : frmbw(parent), m_set(*datasession()), ui(std::make_unique<Ui::frmcountries>())
{
    BW_SCOPE();
    m_loaded = m_set.open();
    ui->setupUi(this);
    // The page pointers are set before setform, so listpage and detailspage are valid from the
    // pages' first use of the screen.
    m_list = ui->pgCountryList;
    m_details = ui->pgCountryDetails;
    m_list->setform(this);
    m_details->setform(this);
    ui->pgfCountries->setactivepage(m_list);
    refresh();
}

frmcountries::~frmcountries() = default;

pgfbw *frmcountries::pages() const
{
    return ui->pgfCountries;
}

void frmcountries::showdetails()
{
    if (ui->pgfCountries->setactivepage(m_details))
        m_details->focuscode();
}

} // namespace bw
