#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <functional>

namespace bw {

class Store;

// Brings older data up to date, once per installation: hyphens out of the
// phone numbers, and a time entry for every dated session of a database
// whose sess_time is still empty. Where the session table still has the
// old start_dte / end_dte columns, the times recorded there make the entry
// before the columns are dropped.
struct UpdateSystemReport {
    int phoneNumbersChanged = 0;
    int entriesMade = 0;
    int entriesFromRecordedTimes = 0;
    int sessionsWithoutDate = 0;   // no entry: the session has no date
    QStringList entriesRefused;    // no entry: "session <key>: why"
    QStringList droppedColumns;
    QStringList failures;          // steps that could not be done
    bool ok() const { return failures.isEmpty() && entriesRefused.isEmpty(); }
    QStringList lines() const;     // what was done, for the log
};

UpdateSystemReport updatesystem(Store &store);

namespace updatesystemstep {
// The start of a session's time entry from its date, time text and AM/PM
// code: the hour is the digits before the colon ("9:30" is 09:30); an
// hour outside 1 to 12 becomes 12 and minutes outside 0 to 59 become 00;
// PM when the code is empty.
QDateTime sessionStart(const QDate &date, const QString &time, const QString &ampm);

// Registers the update as the install step after the default rows. The
// report's lines go to `log`, then each session left without an entry and
// each step that failed once more as a problem.
void registerInstallStep(std::function<void(const QString &line, bool problem)> log);
} // namespace updatesystemstep

} // namespace bw
