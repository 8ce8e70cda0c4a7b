#pragma once

#include "framework/base/pgbw.h"

#include <memory>

namespace bw {

class frmclients;
class gengrid;

namespace Ui {
class ClientListPage;
}

// "Clients List": every client by name with its primary contact.
class ClientListPage : public pgbw {
    Q_OBJECT
public:
    explicit ClientListPage(QWidget *parent = nullptr);
    ~ClientListPage() override;

    // The screen whose clients the page lists; once it holds the page.
    void setform(frmclients *form);
    gengrid *grid() const;
    void setgrid();

    Q_INVOKABLE void donew() override;
    Q_INVOKABLE void doedit();
    Q_INVOKABLE void doprint();

private:
    frmclients *m_form = nullptr;
    std::unique_ptr<Ui::ClientListPage> ui;
};

} // namespace bw
