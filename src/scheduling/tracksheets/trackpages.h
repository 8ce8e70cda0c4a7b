#pragma once

#include "framework/base/pgbw.h"

namespace bw {

class frmtrksheet;

// The pages of the track sheet: their controls are laid out in the
// screen's form (frmtrksheet.ui); what their buttons do is the screen's.

// "Track Listing": the lines of the sheet.
class TrackListPage : public pgbw {
    Q_OBJECT
public:
    explicit TrackListPage(QWidget *parent = nullptr) : pgbw(parent) {}
    void setform(frmtrksheet *form) { m_form = form; }

    Q_INVOKABLE void donew() override;
    Q_INVOKABLE void doedit();
    Q_INVOKABLE void dodelete() override;
    void activate() override;

private:
    frmtrksheet *m_form = nullptr;
};

// "Track Details": one line.
class TrackDetailsPage : public pgbw {
    Q_OBJECT
public:
    explicit TrackDetailsPage(QWidget *parent = nullptr) : pgbw(parent) {}
    void setform(frmtrksheet *form) { m_form = form; }

    Q_INVOKABLE void donew() override;
    Q_INVOKABLE bool dosave() override;
    Q_INVOKABLE void dorevert() override;

private:
    frmtrksheet *m_form = nullptr;
};

} // namespace bw
