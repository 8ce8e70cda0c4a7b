#pragma once

#include "data/values/decimal.h"

#include <QDateTime>

namespace bw {

class Cursor;
class DataSession;

// The time entries of one session in sess_time without the page's widgets:
// the restriction to the session, the total of the stored entries, adding
// an entry with its preset from the session, the 30-minute end default and
// the entry check.
class TimeEntrySet {
public:
    // What the page reads of the current working session.
    struct SessionValues {
        qint64 key = 0;
        QDate date;
        QString time;
        QString ampm;
        Decimal hours;
    };
    // Which parts of the two pickers are filled.
    struct Parts {
        bool startDate = false, startTime = false, endDate = false, endTime = false;
        QDateTime start, end;
    };
    enum class Check { Ok, Missing, EndNotAfterStart };

    explicit TimeEntrySet(DataSession &ds);
    // sess_time of the screen, opened with table buffering on first use.
    Cursor *entries() const;

    // Shows only the entries of this session, the first of them current.
    void restrict(qint64 session);
    qint64 restrictedTo() const { return m_session; }
    // The sum of the rounded lengths of the session's entries as stored:
    // pending changes do not count.
    Decimal total(qint64 session) const;
    bool hasStoredEntry(qint64 session) const;

    // The Add button: without a current session the message and false.
    // Otherwise a new billable entry of the session; the first entry of a
    // session starts at the session's start and lasts its estimated hours,
    // when that start can be formed.
    bool addentry(bool hasSession, const SessionValues &session);
    // The end a start picker's new value gives an entry: start + 30 minutes
    // when the end is empty and the current entry was never committed;
    // invalid when the end stays as it is.
    QDateTime defaultEnd(const QDateTime &start, const QDateTime &end) const;

    // The entry check after the framework's mandatory check: missing parts
    // first, then an end that is not after the start. Shows the message.
    static Check check(bool mandatoryPassed, const Parts &parts);

private:
    DataSession &m_ds;
    qint64 m_session = -1;
};

} // namespace bw
