#pragma once

#include "framework/base/pgbw.h"

namespace bw {

class frmprojects;

// The pages of the projects screen: their controls are laid out in the
// screen's form (frmprojects.ui); what their buttons do is the screen's.

// "Projects": the client's projects.
class ProjectListPage : public pgbw {
    Q_OBJECT
public:
    explicit ProjectListPage(QWidget *parent = nullptr) : pgbw(parent) {}
    void setform(frmprojects *form) { m_form = form; }

    Q_INVOKABLE void donew() override;
    Q_INVOKABLE void doedit();
    Q_INVOKABLE void dodelete() override;
    Q_INVOKABLE void doprint();
    void activate() override;

private:
    frmprojects *m_form = nullptr;
};

// "Project Details": the current project's fields.
class ProjectDetailsPage : public pgbw {
    Q_OBJECT
public:
    explicit ProjectDetailsPage(QWidget *parent = nullptr) : pgbw(parent) {}
    void setform(frmprojects *form) { m_form = form; }

    Q_INVOKABLE bool dosave() override;
    Q_INVOKABLE void dorevert() override;

private:
    frmprojects *m_form = nullptr;
};

// "Project Sessions": the project's sessions with their total.
class ProjectSessionsPage : public pgbw {
    Q_OBJECT
public:
    explicit ProjectSessionsPage(QWidget *parent = nullptr) : pgbw(parent) {}
    void setform(frmprojects *form) { m_form = form; }

    Q_INVOKABLE void doprint();
    void activate() override;

private:
    frmprojects *m_form = nullptr;
};

} // namespace bw
