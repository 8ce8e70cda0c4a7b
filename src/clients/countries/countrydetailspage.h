#pragma once

#include "framework/base/pgbw.h"

#include <memory>

namespace bw {

class frmcountries;
class gengrid;
class txtbw;

namespace Ui {
class CountryDetailsPage;
}

// "Country Details": the current country's code, name and sort position,
// and its three format lines, saved together.
class CountryDetailsPage : public pgbw {
    Q_OBJECT
public:
    explicit CountryDetailsPage(QWidget *parent = nullptr);
    ~CountryDetailsPage() override;

    // The screen whose country the page edits; once it holds the page.
    void setform(frmcountries *form);

    txtbw *codebox() const;
    txtbw *namebox() const;
    txtbw *sortbox() const;
    gengrid *formatgrid() const;
    void focuscode();

    Q_INVOKABLE bool dosave() override;
    Q_INVOKABLE void dorevert() override;
    // Asks once about the country and its format lines.
    bool checkforchanges() override;
    void activate() override;

private:
    frmcountries *m_form = nullptr;
    std::unique_ptr<Ui::CountryDetailsPage> ui;
};

} // namespace bw
