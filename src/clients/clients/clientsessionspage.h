#pragma once

#include "framework/base/pgbw.h"

#include <memory>

namespace bw {

class frmclients;
class gengrid;

namespace Ui {
class ClientSessionsPage;
}

// "Sessions": the current client's sessions, oldest first, and the total
// of their hours; added and edited in the sessions screen as a dialog.
class ClientSessionsPage : public pgbw {
    Q_OBJECT
public:
    explicit ClientSessionsPage(QWidget *parent = nullptr);
    ~ClientSessionsPage() override;

    void setform(frmclients *form);
    gengrid *grid() const;

    Q_INVOKABLE void donew() override;
    Q_INVOKABLE void doedit();
    Q_INVOKABLE void dodelete() override;
    Q_INVOKABLE void doprint();
    void activate() override;

private:
    frmclients *m_form = nullptr;
    std::unique_ptr<Ui::ClientSessionsPage> ui;
};

} // namespace bw
