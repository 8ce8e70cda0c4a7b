/*
 * Works on the sess_time rows of one session along two paths. Edits go through a cursor that is
 * opened on first use and hold their changes as pending, while total() and hasStoredEntry() query
 * the store and so see only what has been written there. restrict() and addentry() each set the
 * cursor's range and m_session to the same key, and the two have to stay in step.
 */
#include "timeentryset.h"

#include <QCoreApplication>

#include "entryhours.h"

#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "scheduling/common/sessionclock.h"
#include "scheduling/common/typedselect.h"

namespace bw {

namespace {
const QString kTime = QStringLiteral("sess_time");
}

TimeEntrySet::TimeEntrySet(DataSession &ds) : m_ds(ds) {}

Cursor *TimeEntrySet::entries() const
{
    if (Cursor *c = m_ds.cursor(kTime))
        return c;
    // Opened when the entries are first wanted.
    if (!usetable(m_ds, kTime))
        return nullptr;
    setbuff(m_ds, 5, kTime);
    return m_ds.cursor(kTime);
}

void TimeEntrySet::restrict(qint64 session)
{
    Cursor *c = entries();
    if (!c)
        return;
    m_session = session;
    // The range below is a session key, so the SESS_TIME order is put in place before it is set.
    if (c->order().compare(QLatin1String("SESS_TIME"), Qt::CaseInsensitive) != 0)
        c->setOrder(QStringLiteral("SESS_TIME"));
    c->setRange({session});
    c->goTop();
}

Decimal TimeEntrySet::total(qint64 session) const
{
    Decimal sum(0, 2);
    Store *store = m_ds.store();
    if (!store)
        return sum;
    const QList<QVariantList> rows = typedselect(*store, kTime, {QStringLiteral("start_dte"), QStringLiteral("end_dte")},
                                                 QStringLiteral("session_fk = ?"), {session});
    // Lengths are rounded one by one before they are added: three entries of 20 minutes give 3 x
    // 0.33 = 0.99, not 1.00.
    for (const QVariantList &row : rows)
        sum += entryhours::hours(row.value(0).toDateTime(), row.value(1).toDateTime());
    return sum.rounded(2);
}

bool TimeEntrySet::hasStoredEntry(qint64 session) const
{
    Store *store = m_ds.store();
    // Key 0 is answered without a query, so addentry() treats such a session as having no entry
    // yet.
    if (!store || session == 0)
        return false;
    const QueryResult r = store->select(
        QStringLiteral("SELECT COUNT(*) FROM sess_time WHERE session_fk = ?"), {session});
    return !r.rows.isEmpty() && r.rows[0].value(0).toLongLong() > 0;
}

bool TimeEntrySet::addentry(bool hasSession, const SessionValues &session)
{
    if (!hasSession) {
        prompt::messagebox(QCoreApplication::translate("bw::timeentryset", "You must add or edit a Session before adding Start and End Times."),
                           QCoreApplication::translate("bw::timeentryset", "Add or Edit a Session"), Icon::Information, Buttons::Ok);
        return false;
    }
    Cursor *c = entries();
    if (!c)
        return false;
    const bool first = !hasStoredEntry(session.key);
    // The new row joins the session's range only once it carries its key.
    c->clearRange();
    if (!c->append())
        return false;
    c->setValue(QStringLiteral("session_fk"), session.key);
    c->setValue(QStringLiteral("bill_flg"), true);
    // The record number is kept so that the new row can be made current again once the range is
    // set; the preset below is written to the current row.
    const int recno = c->recno();
    m_session = session.key;
    c->setRange({session.key});
    c->goRecno(recno);
    if (first) {
        const QDateTime start = sessionclock::start(session.date, session.time, session.ampm);
        if (start.isValid()) {
            const qint64 seconds = (session.hours * Decimal::fromInt(3600)).toInt();
            // An estimate of 1.50 hours gives 5400 seconds. The end is written before the start,
            // so the row never holds a start without an end, the state in which defaultEnd() would
            // offer 30 minutes.
            c->setValue(QStringLiteral("end_dte"), start.addSecs(seconds));
            c->setValue(QStringLiteral("start_dte"), start);
        }
    }
    return true;
}

QDateTime TimeEntrySet::defaultEnd(const QDateTime &start, const QDateTime &end) const
{
    const Cursor *c = entries();
    if (!start.isValid() || end.isValid() || !c || !c->hasRow() || !c->isNewRow())
        return {};
    return start.addSecs(1800);
}

TimeEntrySet::Check TimeEntrySet::check(bool mandatoryPassed, const Parts &parts)
{
    const bool partsFilled = parts.startDate && parts.startTime && parts.endDate && parts.endTime;
    if (!mandatoryPassed || !partsFilled) {
        prompt::messagebox(QCoreApplication::translate("bw::timeentryset", "Please enter a value for all Mandatory (highlighted) fields."),
                           QCoreApplication::translate("bw::timeentryset", "Required Fields"), Icon::Exclamation, Buttons::Ok);
        return Check::Missing;
    }
    // Compared only once all four parts are known to be filled. Equal times are refused too: 10:00
    // to 10:00 is no entry.
    if (!(parts.end > parts.start)) {
        prompt::messagebox(QCoreApplication::translate("bw::timeentryset", "The End Time must be later than the Start Time."),
                           QCoreApplication::translate("bw::timeentryset", "Invalid Data Entered"), Icon::Exclamation, Buttons::Ok);
        return Check::EndNotAfterStart;
    }
    return Check::Ok;
}

} // namespace bw
