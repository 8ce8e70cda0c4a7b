#pragma once

#include "contactlog.h"

#include "framework/base/frmbw.h"

#include <memory>

namespace bw {

class cmdbase;
class ContactDetailsPage;
class ContactListPage;
class pgfbw;

namespace Ui {
class frmcontacts;
}

// The contacts log: the list of enquiries and conversations, newest first,
// one contact's details, and the follow-up report of the contacts flagged
// for one. Opened from the toolbar as an ordinary window.
class frmcontacts : public frmbw {
    Q_OBJECT
public:
    explicit frmcontacts(QWidget *parent = nullptr);
    ~frmcontacts() override;

    // False when the screen's tables could not be opened.
    bool loaded() const { return m_loaded; }

    ContactLog &log() { return m_log; }
    pgfbw *pages() const;
    ContactListPage *listpage() const;
    ContactDetailsPage *detailspage() const;
    cmdbase *followupbutton() const;

    // Shows the details page with the focus on the date.
    void showdetails();
    void followup();

protected:
    void closeEvent(QCloseEvent *event) override;
    void onactivate() override;

private:
    ContactLog m_log;
    bool m_loaded = false;
    bool m_closed = false;
    std::unique_ptr<Ui::frmcontacts> ui;
};

// Makes the contacts log known to the launcher as "frmcontacts".
void registercontactscreens();

} // namespace bw
