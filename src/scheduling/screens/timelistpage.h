#pragma once

#include "framework/base/pgbw.h"

namespace bw {

class frmsessions;
class gengrid;
class TimeEntriesPage;
class txtbw;

// The list of the session's time entries with the total "Actual Duration:".
class TimeListPage : public pgbw {
    Q_OBJECT
public:
    TimeListPage(frmsessions *form, TimeEntriesPage *outer);

    gengrid *grid() const { return m_grid; }
    txtbw *totalbox() const { return m_total; }
    void setgrid();
    void showtotal();

    Q_INVOKABLE void donew() override;
    Q_INVOKABLE void doedit();
    Q_INVOKABLE void dodelete() override;
    void activate() override;

private:
    frmsessions *m_form;
    TimeEntriesPage *m_outer;
    gengrid *m_grid;
    txtbw *m_total;
};

} // namespace bw
