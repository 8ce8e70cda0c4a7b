#pragma once

#include "framework/base/pgbw.h"

#include <memory>

class QToolButton;

namespace bw {

class cboaed;
class cboampm;
class chkbw;
class ClientCombo;
class cntdate;
class ClientBalanceLink;
class cntnav;
class EarlierEntries;
class frmsessions;
class ProjectCombo;
class StateButton;
class txtbw;
class txttime;

namespace Ui {
class SessionDetailsPage;
}

// "Session Details": the working row's fields, the Invoice and Track
// Sheet buttons and the navigator over the working copy.
class SessionDetailsPage : public pgbw {
    Q_OBJECT
public:
    explicit SessionDetailsPage(QWidget *parent = nullptr);
    // The screen whose working row the page edits; once it holds the page.
    void setform(frmsessions *form);
    ~SessionDetailsPage() override;

    cntdate *datepicker() const;
    txttime *timebox() const;
    cboampm *ampmbox() const;
    ClientCombo *clientcombo() const;
    ProjectCombo *projectcombo() const;
    cboaed *typecombo() const;
    txtbw *contactbox() const;
    chkbw *billablebox() const;
    StateButton *invoicebutton() const;
    StateButton *tracksheetbutton() const;
    QToolButton *addclientbutton() const;
    QToolButton *addprojectbutton() const;
    cntnav *navigator() const;
    ClientBalanceLink *balancelink() const;

    void focusdate();
    void hidenavigator();
    void requeryprojects();
    void requeryclients();
    void showcontact();
    // The client's unpaid balance beside the combo.
    void showbalance();

    Q_INVOKABLE bool dosave() override;
    Q_INVOKABLE void dorevert() override;
    Q_INVOKABLE void doprint();
    bool validatedata() override;
    void activate() override;

private:
    qint64 client() const;
    void clientchanged();
    // The invoice editor or the track sheet of the session, as a dialog.
    void opensessionscreen(const QString &screen, bool withProject);
    void addclient();
    void addproject();

    frmsessions *m_form = nullptr;
    std::unique_ptr<Ui::SessionDetailsPage> ui;
    EarlierEntries *m_earlier;
};

} // namespace bw
