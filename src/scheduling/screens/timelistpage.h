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
    explicit TimeListPage(QWidget *parent = nullptr);
    // The screen and the page holding this one; once they hold it.
    void setform(frmsessions *form, TimeEntriesPage *outer);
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
    frmsessions *m_form = nullptr;
    TimeEntriesPage *m_outer = nullptr;
    std::unique_ptr<Ui::TimeListPage> ui;
};

} // namespace bw
