#pragma once

#include "framework/base/pgbw.h"

#include <memory>

namespace bw {

class frmcountries;
class gengrid;

namespace Ui {
class CountryListPage;
}

// "Countries": every country in sort order.
class CountryListPage : public pgbw {
    Q_OBJECT
public:
    explicit CountryListPage(QWidget *parent = nullptr);
    ~CountryListPage() override;

    // The screen whose countries the page lists; once it holds the page.
    void setform(frmcountries *form);
    gengrid *grid() const;

    Q_INVOKABLE void donew() override;
    Q_INVOKABLE void doedit();
    Q_INVOKABLE void dodelete() override;

private:
    frmcountries *m_form = nullptr;
    std::unique_ptr<Ui::CountryListPage> ui;
};

} // namespace bw
