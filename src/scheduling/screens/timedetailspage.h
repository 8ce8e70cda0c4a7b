#pragma once

#include "framework/base/pgbw.h"

#include <memory>

namespace bw {

class chkbw;
class DateTimePicker;
class frmsessions;
class InvItemCombo;
class TimeEntriesPage;

namespace Ui {
class TimeDetailsPage;
}

// "Time Details": one time entry's start and end, comment, billable box
// and invoice item.
class TimeDetailsPage : public pgbw {
    Q_OBJECT
public:
    explicit TimeDetailsPage(QWidget *parent = nullptr);
    // The screen and the page holding this one; once they hold it.
    void setform(frmsessions *form, TimeEntriesPage *outer);
    ~TimeDetailsPage() override;

    DateTimePicker *startpicker() const;
    DateTimePicker *endpicker() const;
    chkbw *billablebox() const;
    InvItemCombo *itemcombo() const;
    void focusstart();

    Q_INVOKABLE bool dosave() override;
    Q_INVOKABLE void dorevert() override;
    bool validatedata() override;
    void activate() override;

private:
    bool hasentry() const;
    void enablepickers();
    void startchanged();
    void billablechanged();

    frmsessions *m_form = nullptr;
    TimeEntriesPage *m_outer = nullptr;
    std::unique_ptr<Ui::TimeDetailsPage> ui;
};

} // namespace bw
