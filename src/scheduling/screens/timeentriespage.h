#pragma once

#include "framework/base/pgbw.h"

namespace bw {

class frmsessions;
class pgfbw;
class TimeDetailsPage;
class TimeListPage;

// "Start & End Time/s": the current session's time entries in an inner
// page frame of a list and "Time Details".
class TimeEntriesPage : public pgbw {
    Q_OBJECT
public:
    explicit TimeEntriesPage(frmsessions *form);

    pgfbw *innerpages() const { return m_inner; }
    TimeListPage *listpage() const { return m_list; }
    TimeDetailsPage *detailspage() const { return m_details; }
    // Back to the list, prepared again for the session current next time.
    void reset();
    void showdetails();

    bool checkforchanges() override;
    void activate() override;

private:
    frmsessions *m_form;
    pgfbw *m_inner;
    TimeListPage *m_list;
    TimeDetailsPage *m_details;
};

} // namespace bw
