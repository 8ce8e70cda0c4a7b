/*
 * Declares the page that lists a client's links and passes adding and editing on to the details
 * page beside it.
 */
#pragma once

#include "framework/base/pgbw.h"

#include <memory>

namespace bw {

class ClientLinksPage;
class frmclients;
class gengrid;

namespace Ui {
class LinkListPage;
}

// "Links (to files, websites, etc.)": the client's links by description.
class LinkListPage : public pgbw {
    Q_OBJECT
public:
    explicit LinkListPage(QWidget *parent = nullptr);
    ~LinkListPage() override;

    // Needed before the other actions, which all work through these two pointers.
    void setform(frmclients *form, ClientLinksPage *links);
    gengrid *grid() const;
    void setgrid();

    Q_INVOKABLE void donew() override;
    Q_INVOKABLE void doedit();
    Q_INVOKABLE void dodelete() override;
    Q_INVOKABLE void doopen();

private:
    // Neither pointer is owned: the page does not delete them.
    frmclients *m_form = nullptr;
    ClientLinksPage *m_links = nullptr;
    std::unique_ptr<Ui::LinkListPage> ui;
};

} // namespace bw
