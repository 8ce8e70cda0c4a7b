/*
 * Brings older data up to date and gathers the outcome of its steps in one UpdateSystemReport.
 * Hyphens leave the phone numbers first; then session is held exclusively while time entries are
 * made and old columns dropped. The order matters: recorded times are read into a hash, keyed by
 * session, before their columns can go. Most failures add a line to the report instead of ending
 * the run, and the install step passes those lines to its log.
 */
#include "updatesystem.h"

#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/core/installsteps.h"
#include "data/store/store.h"
#include "data/store/storedpages.h"
#include "data/values/decimal.h"
#include "data/values/fieldvalue.h"

#include <QCoreApplication>
#include <QHash>

namespace bw {

namespace {

// Upper limit of rows for one insert: 4500 entries go in as 2000, 2000 and 500.
constexpr int kBatch = 2000;

struct PhoneFields {
    const char *table;
    QList<const char *> fields;
};

void removeHyphens(Store &store, UpdateSystemReport &report)
{
    const PhoneFields lists[] = {{"artist", {"phone_num", "altpho_num"}},
                                 {"studio_info", {"phone_num"}},
                                 {"contacts", {"phone_num"}}};
    for (const PhoneFields &list : lists) {
        const TableDef *def = store.schema().table(QLatin1String(list.table));
        if (!def || !store.hasTable(def->name))
            continue;
        QList<int> columns;
        for (const char *field : list.fields)
            if (def->fieldIndex(QLatin1String(field)) >= 0)
                columns << def->fieldIndex(QLatin1String(field));
        // Changes are gathered first and written after the read has ended, so the table isn't
        // changed during its own read and a failed read writes nothing.
        QList<RowWrite> writes;
        const bool read = eachStoredRow(store, *def, [&](StoredRow &&row) {
            RowWrite w;
            for (int c : columns) {
                const QString text = row.values.value(c).toString();
                if (!text.contains(QLatin1Char('-')))
                    continue;
                // Empty values mean no hyphen was found in this row yet. The first find copies the
                // whole row and a second column joins the same write: two hyphenated numbers of
                // one artist give one write, counted as two numbers.
                if (w.values.isEmpty()) {
                    w.rowid = row.rowid;
                    w.readVersion = row.version;
                    w.oldValues = row.values;
                    w.values = row.values;
                    w.changed = QList<bool>(row.values.size(), false);
                }
                w.values[c] = QString(text).remove(QLatin1Char('-'));
                w.changed[c] = true;
            }
            if (!w.values.isEmpty())
                writes << std::move(w);
        });
        if (!read) {
            report.failures << QStringLiteral("%1: %2").arg(def->name.toUpper(), store.lastError());
            continue;
        }
        for (RowWrite &w : writes) {
            const WriteOutcome written = store.writeRow(*def, w, true);
            if (written.status == CommitStatus::Ok)
                report.phoneNumbersChanged += int(w.changed.count(true));
            else
                report.failures << QCoreApplication::translate("bw::updatesystem", "%1 row %2: the phone number could not be written: %3")
                                       .arg(def->name.toUpper())
                                       .arg(w.rowid)
                                       .arg(written.message.isEmpty() ? store.lastError() : written.message);
        }
    }
}

// Takes a date-time value as it is, or text: "2004-03-05 14:30:00" goes to the parser with a T for
// the blank. Trimming comes first, or blanks at the ends would become T too. Unreadable text gives
// an invalid QDateTime.
QDateTime storedStamp(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    bool ok = false;
    const QString text = value.toString().trimmed().replace(QLatin1Char(' '), QLatin1Char('T'));
    const QDateTime stamp = fieldvalue::parseDateTime(text, &ok);
    return ok ? stamp : QDateTime();
}

// The times recorded in the old session columns, by session key.
struct Recorded {
    QDateTime start, end;
};

// Fills times only for undeleted sessions with a valid start; makeTimeEntries falls back to the
// session date for the others. An invalid end is kept and replaced there.
bool readRecordedTimes(Store &store, const QStringList &oldColumns, QHash<qint64, Recorded> *times, QString *error)
{
    // The query has three fixed places, with NULL for a column that is gone, so the loop can read
    // key, start and end by position. With only end_dte left, no start is valid and the hash stays
    // empty.
    QStringList select{QStringLiteral("session_pk")};
    // As text under names of their own: the columns are no longer in the
    // metadata, so nothing may give them the type of a field of that name.
    for (const char *column : {"start_dte", "end_dte"})
        select << (oldColumns.contains(QLatin1String(column))
                       ? QStringLiteral("CAST(%1 AS TEXT) AS recorded_%1").arg(QLatin1String(column))
                       : QStringLiteral("NULL"));
    const QueryResult rows = store.select(QStringLiteral("SELECT %1 FROM %2 WHERE bw_deleted = 0")
                                              .arg(select.join(QStringLiteral(", ")), Store::rowsTable(QStringLiteral("session"))));
    if (!rows.ok) {
        *error = rows.error;
        return false;
    }
    for (const QVariantList &row : rows.rows) {
        Recorded r{storedStamp(row.value(1)), storedStamp(row.value(2))};
        if (r.start.isValid())
            times->insert(row.value(0).toLongLong(), r);
    }
    return true;
}

// Expects a list that isn't empty, as the PostgreSQL statement would otherwise have nothing to
// alter. The recorded times are gone afterwards, so they must have been used before.
bool dropOldColumns(Store &store, const QStringList &oldColumns, UpdateSystemReport &report)
{
    const TableDef &session = *store.schema().table(QStringLiteral("session"));
    const QString rows = Store::rowsTable(session.name);
    QStringList drops;
    for (const QString &column : oldColumns)
        drops << QStringLiteral("DROP COLUMN %1").arg(column);
    bool ok = true;
    // One statement, with DROP COLUMN start_dte, DROP COLUMN end_dte, makes both columns go or
    // neither.
    if (store.settings().backend == StoreSettings::Backend::PostgreSQL) {
        ok = store.execute(QStringLiteral("ALTER TABLE %1 %2").arg(rows, drops.join(QStringLiteral(", "))));
    } else {
        // SQLite takes one column per alteration.
        for (const QString &drop : drops)
            ok = ok && store.execute(QStringLiteral("ALTER TABLE %1 %2").arg(rows, drop));
    }
    // The view is made again from the columns that remain.
    ok = ok && store.createTable(session);
    if (!ok) {
        report.failures << QCoreApplication::translate("bw::updatesystem", "SESSION: the old columns %1 could not be dropped: %2")
                               .arg(oldColumns.join(QStringLiteral(", ")).toUpper(), store.lastError());
        return false;
    }
    report.droppedColumns = oldColumns;
    return true;
}

// Stores one batch and empties it for refilling. The sessions list runs parallel to it, so
// sessions[i] names the session of batch[i] when a row is refused; the caller clears that list
// itself.
void insertEntries(Store &store, const TableDef &def, QList<StoredRow> &batch, const QList<qint64> &sessions,
                   UpdateSystemReport &report, int fromRecorded)
{
    if (batch.isEmpty())
        return;
    if (store.insertRows(def, batch)) {
        report.entriesMade += int(batch.size());
        report.entriesFromRecordedTimes += fromRecorded;
    } else {
        // One by one, so that only the entries that cannot be stored are left out.
        for (qsizetype i = 0; i < batch.size(); ++i) {
            if (store.insertRows(def, {batch[i]}))
                ++report.entriesMade;
            else
                report.entriesRefused << QStringLiteral("session %1: %2").arg(sessions[i]).arg(store.lastError());
        }
    }
    batch.clear();
}

// Reads all sessions, reserves the first key, then inserts in batches. A failure in the first two
// stages is reported and returns before anything is inserted.
void makeTimeEntries(Store &store, const QHash<qint64, Recorded> &recorded, UpdateSystemReport &report)
{
    const TableDef &sessions = *store.schema().table(QStringLiteral("session"));
    const TableDef &times = *store.schema().table(QStringLiteral("sess_time"));
    qint64 count = 0, version = 0;
    if (!store.tableState(times.name, &count, &version)) {
        report.failures << QStringLiteral("SESS_TIME: %1").arg(store.lastError());
        return;
    }
    // Any entry already there ends the step, so a second run doesn't give sessions a second entry.
    if (count > 0)
        return;
    const int key = sessions.fieldIndex(QStringLiteral("session_pk"));
    const int date = sessions.fieldIndex(QStringLiteral("sess_dte"));
    const int time = sessions.fieldIndex(QStringLiteral("sess_tme"));
    const int ampm = sessions.fieldIndex(QStringLiteral("ampm_cde"));
    const int qty = sessions.fieldIndex(QStringLiteral("sess_qty"));
    const int bill = sessions.fieldIndex(QStringLiteral("bill_flg"));
    struct Entry {
        qint64 session;
        QDateTime start, end;
        bool bill;
        bool recordedTimes;
    };
    QList<Entry> entries;
    const bool read = eachStoredRow(store, sessions, [&](StoredRow &&row) {
        if (row.deleted)
            return;
        const qint64 session = row.values.value(key).toLongLong();
        const bool billable = row.values.value(bill).toBool();
        // A recorded start wins over the session's own date, so even a session without a date gets
        // an entry here.
        if (const auto it = recorded.constFind(session); it != recorded.constEnd()) {
            QDateTime end = it->end;
            // An end that is missing or before the start becomes one hour after it: 14:00 to 13:00
            // is stored as 14:00 to 15:00.
            if (!end.isValid() || end < it->start)
                end = it->start.addSecs(3600);
            entries.append({session, it->start, end, billable, true});
            return;
        }
        const QDate day = row.values.value(date).toDate();
        if (!day.isValid()) {
            ++report.sessionsWithoutDate;
            return;
        }
        const QDateTime start = updatesystemstep::sessionStart(day, row.values.value(time).toString(),
                                                               row.values.value(ampm).toString());
        const double hours = row.values.value(qty).value<Decimal>().toDouble();
        // The quantity counts as hours: 1.5 gives 5400 seconds, so a 21:00 start ends at 22:30.
        // Zero or less gives one hour.
        const qint64 seconds = hours > 0 ? qRound64(hours * 3600.0) : 3600;
        entries.append({session, start, start.addSecs(seconds), billable, false});
    });
    if (!read) {
        report.failures << QStringLiteral("SESSION: %1").arg(store.lastError());
        return;
    }
    if (entries.isEmpty())
        return;
    // Keys in one reservation's range; the insert moves the counter past them.
    const qint64 firstKey = store.reserveAutoKey(times);
    if (firstKey <= 0) {
        report.failures << QCoreApplication::translate("bw::updatesystem", "SESS_TIME: no key could be reserved: %1").arg(store.lastError());
        return;
    }
    QList<StoredRow> batch;
    QList<qint64> batchSessions;
    int fromRecorded = 0;
    qint64 next = firstKey;
    for (const Entry &e : entries) {
        StoredRow row;
        // Values must stand in the order of the table's fields, so the loop follows the definition
        // and picks by name. Other fields are normalized from an empty QVariant; stordr_seq is 1
        // as each session gets one entry.
        for (const Field &f : times.fields) {
            QVariant v;
            if (f.name == QLatin1String("sesst_pk"))
                v = next;
            else if (f.name == QLatin1String("session_fk"))
                v = e.session;
            else if (f.name == QLatin1String("start_dte"))
                v = e.start;
            else if (f.name == QLatin1String("end_dte"))
                v = e.end;
            else if (f.name == QLatin1String("bill_flg"))
                v = e.bill;
            else if (f.name == QLatin1String("stordr_seq"))
                v = 1;
            row.values << fieldvalue::normalize(f, v);
        }
        ++next;
        batch << std::move(row);
        batchSessions << e.session;
        fromRecorded += e.recordedTimes ? 1 : 0;
        if (batch.size() == kBatch) {
            insertEntries(store, times, batch, batchSessions, report, fromRecorded);
            batchSessions.clear();
            fromRecorded = 0;
        }
    }
    // Stores the remainder; after exactly 4000 entries the batch is empty and insertEntries
    // returns at once.
    insertEntries(store, times, batch, batchSessions, report, fromRecorded);
}

} // namespace

QStringList UpdateSystemReport::lines() const
{
    QStringList out;
    out << QCoreApplication::translate("bw::updatesystem", "Phone numbers without hyphens: %1").arg(phoneNumbersChanged);
    if (!droppedColumns.isEmpty())
        out << QCoreApplication::translate("bw::updatesystem", "Old session columns dropped: %1").arg(droppedColumns.join(QStringLiteral(", ")).toUpper());
    out << QCoreApplication::translate("bw::updatesystem", "Time entries made for sessions: %1 (%2 from the recorded times)")
               .arg(entriesMade)
               .arg(entriesFromRecordedTimes);
    if (sessionsWithoutDate > 0)
        out << QCoreApplication::translate("bw::updatesystem", "Sessions without a time entry because they have no date: %1").arg(sessionsWithoutDate);
    if (!entriesRefused.isEmpty())
        out << QCoreApplication::translate("bw::updatesystem", "Sessions without a time entry because it could not be stored: %1").arg(entriesRefused.size());
    // Refused entries and failures come last, in their own words, after the counts.
    out << entriesRefused << failures;
    return out;
}

// The phone step needs neither the session tables nor exclusive use, so its results are in the
// report even when an early return is taken.
UpdateSystemReport updatesystem(Store &store)
{
    BW_SCOPE();
    UpdateSystemReport report;
    removeHyphens(store, report);
    if (!store.hasTable(QStringLiteral("session")) || !store.hasTable(QStringLiteral("sess_time"))) {
        report.failures << QCoreApplication::translate("bw::updatesystem", "The tables SESSION and SESS_TIME are needed.");
        return report;
    }
    // The structure of SESSION may change: no other copy may have it open.
    // The handler may have the user retry once the others have left.
    const QString inUse = QCoreApplication::translate("bw::updatesystem", "SESSION cannot be used exclusively: another copy of the program has it open.");
    const bool exclusive = failure::guarded([&](Failure &fail) {
        if (store.usage().acquireExclusive(QStringLiteral("session")))
            return true;
        fail = Failure{err::FileInUse, inUse, QStringLiteral("USE session EXCLUSIVE"), QStringLiteral("updatesystem"),
                       __LINE__};
        return false;
    });
    if (!exclusive) {
        report.failures << inUse;
        return report;
    }
    // The stored table is asked, not the schema. When neither column is found, entries are made
    // from the session's date, time and quantity alone.
    QStringList oldColumns;
    const QStringList stored = store.storedFields(QStringLiteral("session"));
    for (const char *column : {"start_dte", "end_dte"})
        if (stored.contains(QLatin1String(column)))
            oldColumns << QLatin1String(column);
    QHash<qint64, Recorded> recorded;
    QString error;
    // After a failed read no entries are made at all: entries built from session dates would fill
    // sess_time, and the next run would stop at its count without using the recorded times.
    if (!oldColumns.isEmpty() && !readRecordedTimes(store, oldColumns, &recorded, &error))
        report.failures << QCoreApplication::translate("bw::updatesystem", "SESSION: the recorded times could not be read: %1").arg(error);
    else {
        makeTimeEntries(store, recorded, report);
        // The recorded times are dropped only once they are in the time entries.
        if (!oldColumns.isEmpty() && report.failures.isEmpty() && report.entriesRefused.isEmpty())
            dropOldColumns(store, oldColumns, report);
    }
    // Both branches above end here, so a failed step gives the table back too.
    store.usage().releaseExclusive(QStringLiteral("session"));
    return report;
}

namespace updatesystemstep {

// Cuts the text into hour and minute of two characters each, then applies the code to get a
// 24-hour time: "9:30" with PM gives 09 and 30, then 21:30. An empty time with an empty code ends
// as noon.
QDateTime sessionStart(const QDate &date, const QString &time, const QString &ampm)
{
    QString hourText, minuteText;
    const qsizetype colon = time.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        hourText = time.left(colon).trimmed().rightJustified(2, QLatin1Char('0'));
        // Hours are filled on the left but minutes on the right, so "9:5" reads as 09 and 50.
        minuteText = time.mid(colon + 1).remove(QLatin1Char(':')).trimmed().leftJustified(2, QLatin1Char('0'));
    } else {
        // Without a colon the text is filled to four digits on the right: "11" becomes 1100, and
        // "1130" gives 11 and 30.
        const QString digits = time.trimmed().leftJustified(4, QLatin1Char('0'));
        hourText = digits.left(2);
        minuteText = digits.right(2);
    }
    // Compared as text, as the times were always kept.
    if (hourText.size() != 2 || hourText < QLatin1String("01") || hourText > QLatin1String("12"))
        hourText = QStringLiteral("12");
    if (minuteText.size() != 2 || minuteText < QLatin1String("00") || minuteText > QLatin1String("59"))
        minuteText = QStringLiteral("00");
    const QString code = ampm.trimmed().isEmpty() ? QStringLiteral("PM") : ampm.trimmed().toUpper();
    // 12 PM stays 12, 12 AM becomes 0 and 3 PM becomes 15. A code other than AM or PM leaves the
    // hour unchanged.
    int hour = hourText.toInt();
    if (code == QLatin1String("PM") && hour < 12)
        hour += 12;
    else if (code == QLatin1String("AM") && hour == 12)
        hour = 0;
    return QDateTime(date, QTime(hour, minuteText.toInt(), 0));
}

void registerInstallStep(std::function<void(const QString &line, bool problem)> log)
{
    // A step of this name already registered stays, with the log it was given, so a second call
    // doesn't add the update twice.
    for (const InstallStep &step : installsteps::all())
        if (step.name == QLatin1String("updatesystem"))
            return;
    installsteps::add({QStringLiteral("updatesystem"), [log] {
                           BW_SCOPE_NAMED("updatesystem");
                           Store *store = Store::shared();
                           if (!store)
                               return false;
                           const UpdateSystemReport report = updatesystem(*store);
                           if (log) {
                               for (const QString &line : report.lines())
                                   log(line, false);
                               for (const QString &line : report.entriesRefused + report.failures)
                                   log(line, true);
                           }
                           // Refused entries alone don't fail the step, unlike ok(), which counts
                           // them too.
                           return report.failures.isEmpty();
                       }});
}

} // namespace updatesystemstep

} // namespace bw
