#pragma once

#include "framework/base/pgbw.h"

#include <memory>

namespace bw {

class frmsessions;
class gengrid;
class TimeEntriesPage;
class txtbw;

namespace Ui {
class TimeListPage;
}

// The list of the session's time entries with the total "Actual Duration:".
class TimeListPage : public pgbw {
    Q_OBJECT
public:
    TimeListPage(frmsessions *form, TimeEntriesPage *outer);
    ~TimeListPage() override;

    gengrid *grid() const;
    txtbw *totalbox() const;
    void setgrid();
    void showtotal();

    Q_INVOKABLE void donew() override;
    Q_INVOKABLE void doedit();
    Q_INVOKABLE void dodelete() override;
    void activate() override;

private:
    frmsessions *m_form;
    TimeEntriesPage *m_outer;
    std::unique_ptr<Ui::TimeListPage> ui;
};

} // namespace bw
