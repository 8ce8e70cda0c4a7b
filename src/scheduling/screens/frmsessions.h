#pragma once

#include "framework/base/frmbw.h"
#include "scheduling/sessions/sessionworkset.h"
#include "scheduling/timeentries/timeentryset.h"

#include <QDate>

#include <memory>

class QCheckBox;

namespace bw {

class chkbw;
class pgfbw;
class SessionDetailsPage;
class SessionListPage;
class TimeEntriesPage;

namespace Ui {
class frmsessions;
}

// The sessions screen: the list of sessions, one session's details and its
// start and end times, all on the working copy tmpSession. Opened from the
// toolbar as a window showing the list, or by another screen as a dialog on
// one session (piSession) or to add one (plAddSession with piArtist and
// pdSessionDate); plChangesMade tells the opener that a session was saved.
class frmsessions : public frmbw {
    Q_OBJECT
public:
    explicit frmsessions(QWidget *parent = nullptr);
    ~frmsessions() override;

    // False when the screen's tables could not be opened.
    bool loaded() const { return m_loaded; }

    SessionWorkSet &workset() { return m_work; }
    TimeEntrySet &entryset() { return m_entries; }
    pgfbw *pages() const;
    SessionListPage *listpage() const { return m_list; }
    SessionDetailsPage *detailspage() const { return m_details; }
    TimeEntriesPage *timepage() const { return m_times; }
    QCheckBox *openonly() const;

    // How the screen was started.
    bool onesession() const { return m_onlySession != 0; }
    bool addmode() const { return m_addMode; }
    bool runsasdialog() const { return m_modal; }

    void getsessions();
    void getprojects();
    // Shows the details page with the focus on the date picker.
    void showdetails();
    // Back to the time page's list for the session now current.
    void resettimepage();
    // Stores a never-committed working row first; false when that failed.
    bool savedfirst();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void start();
    void followpage();

    SessionWorkSet m_work;
    TimeEntrySet m_entries;
    bool m_loaded = false;
    bool m_modal = false;
    bool m_addMode = false;
    qint64 m_onlySession = 0;
    qint64 m_addArtist = 0;
    QDate m_addDate;
    std::unique_ptr<Ui::frmsessions> ui;
    SessionListPage *m_list = nullptr;
    SessionDetailsPage *m_details = nullptr;
    TimeEntriesPage *m_times = nullptr;
    bool m_closed = false;
};

} // namespace bw
