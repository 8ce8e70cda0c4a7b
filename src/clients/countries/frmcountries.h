#pragma once

#include "clients/reference/countryset.h"
#include "framework/base/frmbw.h"

#include <memory>

namespace bw {

class CountryDetailsPage;
class CountryListPage;
class pgfbw;

namespace Ui {
class frmcountries;
}

// The countries screen: the list of countries and, per country, its phone,
// postal-code and state formats. Opened from the country combos' "Manage "
// entry (as a modal dialog, plModal); the combo reads its list again
// afterwards.
class frmcountries : public frmbw {
    Q_OBJECT
public:
    explicit frmcountries(QWidget *parent = nullptr);
    ~frmcountries() override;

    // False when the screen's tables could not be opened.
    bool loaded() const { return m_loaded; }

    CountrySet &countryset() { return m_set; }
    pgfbw *pages() const;
    CountryListPage *listpage() const { return m_list; }
    CountryDetailsPage *detailspage() const { return m_details; }

    // "Country Details" with the focus in "Country Code:".
    void showdetails();

private:
    CountrySet m_set;
    bool m_loaded = false;
    std::unique_ptr<Ui::frmcountries> ui;
    CountryListPage *m_list = nullptr;
    CountryDetailsPage *m_details = nullptr;
};

} // namespace bw
