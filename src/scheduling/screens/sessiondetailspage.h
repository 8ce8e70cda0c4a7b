#pragma once

#include "framework/base/pgbw.h"

class QToolButton;

namespace bw {

class cboaed;
class cboampm;
class chkbw;
class ClientCombo;
class cntdate;
class cntnav;
class EarlierEntries;
class frmsessions;
class ProjectCombo;
class StateButton;
class txtbw;
class txttime;

// "Session Details": the working row's fields, the Invoice and Track
// Sheet buttons and the navigator over the working copy.
class SessionDetailsPage : public pgbw {
    Q_OBJECT
public:
    explicit SessionDetailsPage(frmsessions *form);

    cntdate *datepicker() const { return m_date; }
    txttime *timebox() const { return m_time; }
    cboampm *ampmbox() const { return m_ampm; }
    ClientCombo *clientcombo() const { return m_client; }
    ProjectCombo *projectcombo() const { return m_project; }
    cboaed *typecombo() const { return m_type; }
    txtbw *contactbox() const { return m_contact; }
    chkbw *billablebox() const { return m_billable; }
    StateButton *invoicebutton() const { return m_invoice; }
    StateButton *tracksheetbutton() const { return m_tracksheet; }
    QToolButton *addclientbutton() const { return m_addClient; }
    QToolButton *addprojectbutton() const { return m_addProject; }
    cntnav *navigator() const { return m_nav; }

    void focusdate();
    void hidenavigator();
    void requeryprojects();
    void requeryclients();
    void showcontact();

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

    frmsessions *m_form;
    cntdate *m_date;
    txttime *m_time;
    EarlierEntries *m_earlier;
    cboampm *m_ampm;
    ClientCombo *m_client;
    txtbw *m_contact;
    ProjectCombo *m_project;
    cboaed *m_type;
    chkbw *m_billable;
    StateButton *m_invoice;
    StateButton *m_tracksheet;
    QToolButton *m_addClient;
    QToolButton *m_addProject;
    cntnav *m_nav;
};

} // namespace bw
