#pragma once

#include "framework/base/pgbw.h"

#include <memory>

namespace bw {

class frmclients;
class LinkDetailsPage;
class LinkListPage;
class pgfbw;

namespace Ui {
class ClientLinksPage;
}

// "Links": the current client's files, web addresses and e-mail
// addresses in an inner page frame of a list and "Link Details".
class ClientLinksPage : public pgbw {
    Q_OBJECT
public:
    explicit ClientLinksPage(QWidget *parent = nullptr);
    ~ClientLinksPage() override;

    void setform(frmclients *form);
    pgfbw *innerpages() const;
    LinkListPage *listpage() const;
    LinkDetailsPage *detailspage() const;
    // Reloads the links of the client now current.
    void reload();
    void showdetails(bool focusdescription);
    void showlist();

    bool checkforchanges() override;
    void activate() override;

private:
    frmclients *m_form = nullptr;
    std::unique_ptr<Ui::ClientLinksPage> ui;
};

} // namespace bw
