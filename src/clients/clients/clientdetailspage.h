#pragma once

#include "framework/base/pgbw.h"

#include <memory>

namespace bw {

class cbobw;
class cntnav;
class edtbw;
class frmclients;
class MaskedEdit;
class txtbw;

namespace Ui {
class ClientDetailsPage;
}

// "Client Details": the current client's name, contact, address, phones
// and e-mail addresses, the formats of its country, the navigator, and
// the E-mail button.
class ClientDetailsPage : public pgbw {
    Q_OBJECT
public:
    explicit ClientDetailsPage(QWidget *parent = nullptr);
    ~ClientDetailsPage() override;

    // The screen whose current client the page edits; once it holds the page.
    void setform(frmclients *form);

    txtbw *namebox() const;
    cbobw *countrycombo() const;
    MaskedEdit *phonebox() const;
    MaskedEdit *altphonebox() const;
    MaskedEdit *zipbox() const;
    MaskedEdit *statebox() const;
    edtbw *emailbox() const;
    cntnav *navigator() const;

    void focusname();
    // The country's formats on the phone, postal-code and state boxes.
    void applyformats();

    Q_INVOKABLE bool dosave() override;
    Q_INVOKABLE void doprint();
    Q_INVOKABLE void doemail();
    void activate() override;

private:
    void countrychosen();

    frmclients *m_form = nullptr;
    std::unique_ptr<Ui::ClientDetailsPage> ui;
};

} // namespace bw
