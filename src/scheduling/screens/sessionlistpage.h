#pragma once

#include "framework/base/pgbw.h"

namespace bw {

class frmsessions;
class gengrid;

// "Session List": every session of the working copy, latest first.
class SessionListPage : public pgbw {
    Q_OBJECT
public:
    explicit SessionListPage(frmsessions *form);

    gengrid *grid() const { return m_grid; }
    void setgrid();

    Q_INVOKABLE void donew() override;
    Q_INVOKABLE void doedit();
    Q_INVOKABLE void dodelete() override;
    Q_INVOKABLE void doprint();
    void activate() override;

private:
    frmsessions *m_form;
    gengrid *m_grid;
};

} // namespace bw
