#pragma once

#include "framework/base/frmbw.h"
#include "scheduling/projects/projectset.h"

#include <memory>

namespace bw {

class cboaed;
class cbobw;
class cntdate;
class gengrid;
class pgfbw;
class ProjectDetailsPage;
class ProjectListPage;
class ProjectSessionsPage;
class txtbw;

namespace Ui {
class frmprojects;
}

// "Projects": the projects of one client (pnArtist), a project's details
// and its sessions. Opened as a dialog from the sessions screen's project
// combo and its add-project picture and from the clients screen: on the
// client's list, on one project (piProject), or adding one (plAddProject,
// whose key goes back in piProject once saved). plChangesMade tells the
// opener that a project was saved.
class frmprojects : public frmbw {
    Q_OBJECT
public:
    explicit frmprojects(QWidget *parent = nullptr);
    ~frmprojects() override;

    bool loaded() const { return m_loaded; }
    bool addmode() const { return m_addMode; }
    ProjectSet &projectset() { return m_set; }

    pgfbw *pages() const;
    ProjectListPage *listpage() const;
    ProjectDetailsPage *detailspage() const;
    ProjectSessionsPage *sessionspage() const;
    gengrid *projectgrid() const;
    gengrid *sessiongrid() const;
    txtbw *namebox() const;
    cbobw *clientcombo() const;
    cboaed *typecombo() const;
    cntdate *startpicker() const;

    // What the pages' buttons do.
    void addproject();
    void showdetails();
    void deleteproject();
    void printlist();
    void showlist();
    bool saveproject();
    void revertproject();
    void showsessions();
    void opensession();
    void printsessions();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void start(qint64 project);

    ProjectSet m_set;
    bool m_loaded = false;
    bool m_addMode = false;
    bool m_closed = false;
    std::unique_ptr<Ui::frmprojects> ui;
};

} // namespace bw
