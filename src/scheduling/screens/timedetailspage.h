#pragma once

#include "framework/base/pgbw.h"

namespace bw {

class chkbw;
class DateTimePicker;
class frmsessions;
class InvItemCombo;
class TimeEntriesPage;

// "Time Details": one time entry's start and end, comment, billable box
// and invoice item.
class TimeDetailsPage : public pgbw {
    Q_OBJECT
public:
    TimeDetailsPage(frmsessions *form, TimeEntriesPage *outer);

    DateTimePicker *startpicker() const { return m_start; }
    DateTimePicker *endpicker() const { return m_end; }
    chkbw *billablebox() const { return m_billable; }
    InvItemCombo *itemcombo() const { return m_item; }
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

    frmsessions *m_form;
    TimeEntriesPage *m_outer;
    DateTimePicker *m_start;
    DateTimePicker *m_end;
    chkbw *m_billable;
    InvItemCombo *m_item;
};

} // namespace bw
