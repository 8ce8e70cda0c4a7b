#pragma once

#include "framework/base/pgbw.h"

#include <memory>

namespace bw {

class frmclients;
class gengrid;

namespace Ui {
class ClientProjectsPage;
}

// "Projects": the current client's projects by start date; added and
// edited in the projects screen as a dialog.
class ClientProjectsPage : public pgbw {
    Q_OBJECT
public:
    explicit ClientProjectsPage(QWidget *parent = nullptr);
    ~ClientProjectsPage() override;

    void setform(frmclients *form);
    gengrid *grid() const;

    Q_INVOKABLE void donew() override;
    Q_INVOKABLE void doedit();
    Q_INVOKABLE void dodelete() override;
    void activate() override;

private:
    void openprojects(bool add, qint64 project);

    frmclients *m_form = nullptr;
    std::unique_ptr<Ui::ClientProjectsPage> ui;
};

} // namespace bw
