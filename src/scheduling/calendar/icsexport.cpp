/*
 * Writes the sessions of a range of days to an iCalendar file, either on request or as a feed with
 * a fixed name in a configured folder. exportics() does the work: it reads the rows, drops those
 * without a usable start, sorts the rest, turns them into events and writes the finished document
 * in one call. updatefeed() is the same export from today onwards. Both return false on failure
 * and fill the error text if the caller passed a place for it.
 */
#include "icsexport.h"

#include "icalendar.h"

#include "data/core/callstack.h"
#include "data/core/safereplace.h"
#include "data/store/store.h"
#include "scheduling/common/studiosetting.h"
#include "scheduling/sessions/sessionspan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace bw::icsexport {

namespace {

const QString kFolderKey = QStringLiteral("ICSFOLDER");
const QString kFeedName = QStringLiteral("brindlework.ics");

// Leaves out the dash when either name is missing; with both missing the summary is empty.
QString summary(const QString &client, const QString &type)
{
    if (client.isEmpty())
        return type;
    if (type.isEmpty())
        return client;
    return client + QStringLiteral(" \u2013 ") + type;
}

// Texts that are blank after trimming are dropped together with their headings. If nothing
// remains, the result is empty and the event gets no DESCRIPTION line.
QString description(const QString &dsc, const QString &pre, const QString &post)
{
    QStringList parts;
    if (!dsc.trimmed().isEmpty())
        parts << dsc.trimmed();
    if (!pre.trimmed().isEmpty())
        parts << QCoreApplication::translate("bw::icsexport", "Pre-Session Notes:\n") + pre.trimmed();
    if (!post.trimmed().isEmpty())
        parts << QCoreApplication::translate("bw::icsexport", "Post-Session Notes:\n") + post.trimmed();
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace

QString query(bool bounded)
{
    // exportics() reads these columns by position: 0 to 4 make the span, 5 to 7 the description, 8
    // and 9 the flags, 10 and 11 the summary. A change of order here must be made there too. The
    // left joins keep sessions that have no client or type.
    QString sql = QStringLiteral(
        "SELECT s.session_pk, s.sess_dte, s.sess_tme, s.ampm_cde, s.sess_qty, s.sess_dsc, s.sess_txt, s.post_txt, "
        "s.tentat_flg, s.cancel_flg, a.artist_nme, t.sestyp_dsc FROM session s "
        "LEFT JOIN artist a ON a.artist_pk = s.artist_fk LEFT JOIN sess_type t ON t.sesstyp_pk = s.sesstyp_fk "
        "WHERE s.sess_dte >= ?");
    if (bounded)
        sql += QStringLiteral(" AND s.sess_dte <= ?");
    return sql;
}

bool exportics(Store &store, const QString &file, const QDate &from, const QDate &to, QString *error)
{
    BW_SCOPE();
    if (!from.isValid()) {
        if (error)
            *error = QCoreApplication::translate("bw::icsexport", "The first day of the calendar is not a date.");
        return false;
    }
    // An invalid `to` means no last day. Both days are included, so the same date twice exports
    // that one day.
    if (to.isValid() && to < from) {
        if (error)
            *error = QCoreApplication::translate("bw::icsexport", "The last day of the calendar comes before its first day.");
        return false;
    }
    // The order and number of values must match the placeholders of query(): first the lower
    // bound, then the upper one if there is one.
    QVariantList params{from};
    if (to.isValid())
        params << to;
    const QueryResult result = store.select(query(to.isValid()), params);
    if (!result.ok) {
        if (error)
            *error = QCoreApplication::translate("bw::icsexport", "The sessions could not be read: %1").arg(result.error);
        return false;
    }
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // Start order on the wall clock first: cheap to compare, and the same
    // order as in the zone.
    struct Start {
        SessionSpan span;
        // Rows are skipped and then sorted, so each span remembers which result row its texts and
        // flags come from.
        qsizetype row;
    };
    std::vector<Start> starts;
    starts.reserve(size_t(result.rows.size()));
    for (qsizetype i = 0; i < result.rows.size(); ++i) {
        const QVariantList &row = result.rows.at(i);
        SessionSpan span = SessionSpan::of(row.value(0).toLongLong(), row.value(1).toDate(), row.value(2).toString(),
                                           row.value(3).toString(), row.value(4));
        if (span.valid()) // a session without a readable start has no place in a calendar
            starts.push_back({std::move(span), i});
    }
    // Sessions that start together are ordered by key, which makes the order definite although
    // std::sort is not stable and the query sets none.
    std::sort(starts.begin(), starts.end(), [](const Start &a, const Start &b) {
        return a.span.start < b.span.start || (a.span.start == b.span.start && a.span.key < b.span.key);
    });
    QList<icalendar::Event> events;
    events.reserve(qsizetype(starts.size()));
    for (const Start &s : starts) {
        const QVariantList &row = result.rows.at(s.row);
        icalendar::Event e;
        e.key = s.span.key;
        // The session's clock time is the studio's wall clock.
        e.start = QDateTime(s.span.start.date(), s.span.start.time(), zone);
        // The length is added as elapsed time in the zone. A span of 7,200 seconds from 01:00, on
        // a night when the clock jumps from 02:00 to 03:00, therefore ends at 04:00.
        e.end = e.start.addSecs(s.span.start.secsTo(s.span.end));
        e.description = description(row.value(5).toString(), row.value(6).toString(), row.value(7).toString());
        e.tentative = row.value(8).toBool();
        e.cancelled = row.value(9).toBool();
        e.summary = summary(row.value(10).toString().trimmed(), row.value(11).toString().trimmed());
        events.append(std::move(e));
    }
    QString why;
    if (!safereplace::write(file, icalendar::document(events, zone, QDateTime::currentDateTimeUtc()), &why)) {
        if (error)
            *error = QCoreApplication::translate("bw::icsexport", "The calendar file \"%1\" could not be written: %2").arg(file, why);
        return false;
    }
    return true;
}

QString feedfolder()
{
    // Trimmed on reading, so a stored value of blanks counts as no folder, whatever
    // setfeedfolder() was given.
    return studiosetting::value(kFolderKey).trimmed();
}

void setfeedfolder(const QString &folder)
{
    studiosetting::setValue(kFolderKey, folder);
}

QString feedfile()
{
    const QString folder = feedfolder();
    // An empty result means that no feed is set up; updatefeed() relies on this.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(kFeedName);
}

bool updatefeed(Store &store, QString *error)
{
    const QString file = feedfile();
    // Having no feed is a normal state, so it reports success and leaves `error` untouched.
    if (file.isEmpty())
        return true;
    if (!QFileInfo(feedfolder()).isDir()) {
        if (error)
            *error = QCoreApplication::translate("bw::icsexport", "The calendar feed's folder \"%1\" does not exist.").arg(feedfolder());
        return false;
    }
    // The invalid date leaves the end open. Since the range begins today, sessions of past days
    // drop out of the feed at the next update.
    return exportics(store, file, QDate::currentDate(), QDate(), error);
}

} // namespace bw::icsexport
