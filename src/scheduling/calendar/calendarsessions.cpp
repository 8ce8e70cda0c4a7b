/*
 * Turns the session table into ready-made calendar entries held in memory, so that showing another
 * range of days needs no query. load() fills the list and sorts it by start stamp; items() and
 * overlapmarks() find their first entry by binary search and therefore depend on that order.
 * Cancelled sessions stay in the list with their own picture but take no part in the search for
 * overlaps.
 */
#include "calendarsessions.h"

#include <QCoreApplication>

#include "sessionpicture.h"

#include "data/core/callstack.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "data/values/fieldvalue.h"
#include "framework/calendar/colouralternation.h"
#include "scheduling/common/sessionclock.h"
#include "scheduling/sessions/sessionspan.h"

#include <algorithm>

namespace bw {

// The placeholder is present exactly when load() adds its one parameter, so both must test the
// same flag. There is no ORDER BY because load() sorts by a stamp worked out from date, time text
// and am/pm code.
QString CalendarSessions::query(bool upcomingOnly)
{
    // The columns an item is made of: the calendar holds every session, so
    // the rest of the session and client rows stays in the database.
    QString sql = QStringLiteral("SELECT s.session_pk, s.sess_dte, s.sess_tme, s.ampm_cde, s.sesstyp_fk, s.tentat_flg, "
                                 "s.cancel_flg, s.sess_qty, a.artist_nme FROM session s JOIN artist a ON a.artist_pk = s.artist_fk");
    if (upcomingOnly)
        sql += QStringLiteral(" WHERE s.sess_dte >= ?");
    return sql;
}

QDateTime CalendarSessions::Entry::when() const
{
    return fieldvalue::dateTimeOfStamp(stamp);
}

QDate CalendarSessions::Entry::date() const
{
    return when().date();
}

bool CalendarSessions::load(DataSession &ds, bool upcomingOnly)
{
    BW_SCOPE();
    // Emptied before anything can fail, so a failed load leaves no entries instead of those of the
    // previous load.
    m_entries.clear();
    Store *store = ds.store();
    if (!store)
        return false;
    QVariantList params;
    if (upcomingOnly)
        params << QDate::currentDate();
    const QString alias = QLatin1String(Alias);
    if (!safeselect(ds, query(upcomingOnly), alias, params))
        return false;
    Cursor *c = ds.cursor(alias);

    // Pictures per session type, found once per reload.
    QHash<qint64, QString> typeIcons;
    // If sess_type is not open, the map stays empty and every session that is not cancelled gets
    // the normal picture.
    if (Cursor *types = ds.cursor(QStringLiteral("sess_type"))) {
        const int pk = types->fieldIndex(QStringLiteral("sesstyp_pk"));
        const int icon = types->fieldIndex(QStringLiteral("icon_nme"));
        for (int i = 0; i < types->count(); ++i)
            typeIcons.insert(types->valueAt(i, pk).toLongLong(), types->valueAt(i, icon).toString().trimmed());
    }
    // Resolved once per type here, so the row loop below needs just a hash lookup for each
    // session.
    QHash<qint64, QString> typePictures;
    const QString normal = sessionpicture::forSession(QString(), false);
    const QString cancelled = sessionpicture::forSession(QString(), true);
    for (auto it = typeIcons.cbegin(); it != typeIcons.cend(); ++it)
        typePictures.insert(it.key(), sessionpicture::forSession(it.value(), false));

    const int fPk = c->fieldIndex(QStringLiteral("session_pk"));
    const int fDate = c->fieldIndex(QStringLiteral("sess_dte"));
    const int fTime = c->fieldIndex(QStringLiteral("sess_tme"));
    const int fAmpm = c->fieldIndex(QStringLiteral("ampm_cde"));
    const int fType = c->fieldIndex(QStringLiteral("sesstyp_fk"));
    const int fName = c->fieldIndex(QStringLiteral("artist_nme"));
    const int fTentative = c->fieldIndex(QStringLiteral("tentat_flg"));
    const int fCancel = c->fieldIndex(QStringLiteral("cancel_flg"));
    const int fHours = c->fieldIndex(QStringLiteral("sess_qty"));
    std::vector<sessionoverlap::Interval> spans;
    std::vector<qint64> spanKeys;

    const int rows = c->count();
    m_entries.reserve(size_t(rows));
    spans.reserve(size_t(rows));
    spanKeys.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
        // A row without a valid date has no place on a calendar and is skipped, so there can be
        // fewer entries than cursor rows.
        const QDate date = c->valueAt(i, fDate).toDate();
        if (!date.isValid())
            continue;
        const QString time = c->valueAt(i, fTime).toString();
        const QString ampm = c->valueAt(i, fAmpm).toString();
        const QTime at = sessionclock::timeofday(time, ampm);
        Entry e;
        e.key = c->valueAt(i, fPk).toLongLong();
        // A session whose time cannot be read is filed at midnight and so comes at the start of
        // its day. The midnight is for sorting and display only: such a session gets no interval
        // below.
        e.stamp = fieldvalue::stampOf(date, at.isValid() ? at : QTime(0, 0));
        e.caption = sessionclock::caption(time, ampm, c->valueAt(i, fName).toString());
        e.tentative = c->valueAt(i, fTentative).toBool();
        if (c->valueAt(i, fCancel).toBool()) {
            e.picture = cancelled;
        } else {
            e.picture = typePictures.value(c->valueAt(i, fType).toLongLong(), normal);
            // An overlap needs a real start time and a session that takes place. spans and
            // spanKeys grow together, so index i means the same session in both.
            if (at.isValid()) {
                spans.push_back(
                    sessionoverlap::interval(date, at, SessionSpan::lengthSeconds(c->valueAt(i, fHours))));
                spanKeys.push_back(e.key);
            }
        }
        m_entries.push_back(std::move(e));
    }
    // Entries with the same stamp keep the order in which the cursor gave them.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry &a, const Entry &b) { return a.stamp < b.stamp; });
    // The flags follow the order of spans, not of m_entries, which has just been sorted and may
    // hold more sessions. That is why the result goes back to the entries by session key.
    const std::vector<bool> found = sessionoverlap::overlapping(spans);
    QSet<qint64> overlapping;
    for (size_t i = 0; i < found.size(); ++i)
        if (found[i])
            overlapping.insert(spanKeys[i]);
    if (!overlapping.isEmpty())
        for (Entry &e : m_entries)
            e.overlapping = overlapping.contains(e.key);
    return true;
}

QHash<QDate, QString> CalendarSessions::overlapmarks(const QDate &first, const QDate &last) const
{
    QHash<QDate, QStringList> captions;
    // Starts at the first entry not before midnight of the first day. The strict comparison keeps
    // entries stamped exactly at midnight, including those without a readable time.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), fieldvalue::stampOf(first, QTime(0, 0)),
                               [](const Entry &e, qint64 from) { return e.stamp < from; });
    // Comparing dates, not stamps, takes in the whole of the last day. A session belongs to the
    // day it starts, so two overlapping sessions that start on different days each appear under
    // their own day.
    for (; it != m_entries.end() && it->date() <= last; ++it)
        if (it->overlapping)
            captions[it->date()] << it->caption;
    QHash<QDate, QString> marks;
    for (auto c = captions.cbegin(); c != captions.cend(); ++c)
        marks.insert(c.key(), QCoreApplication::translate("bw::calendarsessions", "Overlapping sessions:\n") + c.value().join(u'\n'));
    return marks;
}

QList<CalendarItem> CalendarSessions::items(const QDate &first, const QDate &last, const QColor &titleBar) const
{
    QList<CalendarItem> list;
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), fieldvalue::stampOf(first, QTime(0, 0)),
                               [](const Entry &e, qint64 from) { return e.stamp < from; });
    // Made anew for each call and fed in start order, so the colours do not depend on ranges shown
    // earlier.
    ColourAlternation colours(titleBar);
    for (; it != m_entries.end() && it->date() <= last; ++it) {
        CalendarItem item;
        item.date = it->when();
        item.picture = it->picture;
        item.caption = it->caption;
        item.background = colours.next(it->date(), it->tentative);
        item.kind = QStringLiteral("Tracking Session");
        item.key = it->key;
        list.append(std::move(item));
    }
    return list;
}

} // namespace bw
