#pragma once

#include "framework/base/pgbw.h"

#include <memory>

namespace bw {

class frmsessions;
class gengrid;

namespace Ui {
class SessionListPage;
}

// "Session List": every session of the working copy, latest first.
class SessionListPage : public pgbw {
    Q_OBJECT
public:
    explicit SessionListPage(QWidget *parent = nullptr);
    ~SessionListPage() override;

    gengrid *grid() const;
    // The screen whose working copy the page lists; once it holds the page.
    void setform(frmsessions *form);
    void setgrid();

    Q_INVOKABLE void donew() override;
    Q_INVOKABLE void doedit();
    Q_INVOKABLE void dodelete() override;
    Q_INVOKABLE void doprint();
    void activate() override;

private:
    frmsessions *m_form = nullptr;
    std::unique_ptr<Ui::SessionListPage> ui;
};

} // namespace bw
