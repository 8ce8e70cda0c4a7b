#pragma once

#include "framework/base/pgbw.h"

#include <memory>

namespace bw {

class frmsessions;
class pgfbw;
class TimeDetailsPage;
class TimeListPage;

namespace Ui {
class TimeEntriesPage;
}

// "Start & End Time/s": the current session's time entries in an inner
// page frame of a list and "Time Details".
class TimeEntriesPage : public pgbw {
    Q_OBJECT
public:
    explicit TimeEntriesPage(QWidget *parent = nullptr);
    // The screen whose time entries the pages show; once it holds the page.
    void setform(frmsessions *form);
    ~TimeEntriesPage() override;

    pgfbw *innerpages() const;
    TimeListPage *listpage() const { return m_list; }
    TimeDetailsPage *detailspage() const { return m_details; }
    // Back to the list, prepared again for the session current next time.
    void reset();
    void showdetails();

    bool checkforchanges() override;
    void activate() override;

private:
    frmsessions *m_form = nullptr;
    std::unique_ptr<Ui::TimeEntriesPage> ui;
    TimeListPage *m_list;
    TimeDetailsPage *m_details;
};

} // namespace bw
