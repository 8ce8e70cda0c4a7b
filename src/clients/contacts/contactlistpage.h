#pragma once

#include "framework/base/pgbw.h"

#include <memory>

namespace bw {

class frmcontacts;
class gengrid;

namespace Ui {
class ContactListPage;
}

// "Contacts List": every contact, newest first; those to follow up in red
// bold type.
class ContactListPage : public pgbw {
    Q_OBJECT
public:
    explicit ContactListPage(QWidget *parent = nullptr);
    ~ContactListPage() override;

    gengrid *grid() const;
    // The screen whose contacts the page lists; once it holds the page.
    void setform(frmcontacts *form);

    Q_INVOKABLE void donew() override;
    Q_INVOKABLE void doedit();
    Q_INVOKABLE void dodelete() override;
    void activate() override;

private:
    frmcontacts *m_form = nullptr;
    std::unique_ptr<Ui::ContactListPage> ui;
};

} // namespace bw
