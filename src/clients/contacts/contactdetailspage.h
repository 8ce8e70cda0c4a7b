#pragma once

#include "framework/base/pgbw.h"

#include <memory>

class QToolButton;

namespace bw {

class cboaed;
class cbobw;
class chkbw;
class cmdbase;
class cntdate;
class cntnav;
class edtbw;
class frmcontacts;
class MaskedEdit;
class txtbw;

namespace Ui {
class ContactDetailsPage;
}

// "Contact Details": the fields of the current contact, the client it is
// linked to, the session to start from it and the navigator.
class ContactDetailsPage : public pgbw {
    Q_OBJECT
public:
    explicit ContactDetailsPage(QWidget *parent = nullptr);
    ~ContactDetailsPage() override;

    // The screen whose contacts the page edits; once it holds the page.
    void setform(frmcontacts *form);

    cntdate *datepicker() const;
    cboaed *methodcombo() const;
    cbobw *clientcombo() const;
    QToolButton *addclientbutton() const;
    txtbw *clientname() const;
    txtbw *contactname() const;
    edtbw *notesbox() const;
    txtbw *emailbox() const;
    MaskedEdit *phonebox() const;
    chkbw *followupbox() const;
    cmdbase *sessionbutton() const;
    cntnav *navigator() const;

    void focusdate();
    // The phone format of the studio's country, applied again when that
    // country changed since it was applied.
    void followcountry();
    // The country whose phone format the box has now.
    QString phonecountry() const { return m_country; }

    Q_INVOKABLE bool dosave() override;
    void activate() override;

    // The steps of a choice in the client combo.
    void clientchosen();
    // The add-client picture: a new client through the clients screen.
    void addclient();
    // "Create Session from Contact".
    void createsession();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Client name and contact name read-only while a client is linked.
    void setnamemodes();
    void requeryclients();
    void followcaption();
    void applyphoneformat();

    frmcontacts *m_form = nullptr;
    QString m_country;
    bool m_formatApplied = false;
    std::unique_ptr<Ui::ContactDetailsPage> ui;
};

} // namespace bw
