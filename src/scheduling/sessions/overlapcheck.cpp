/*
 * Looks in the store for a session that shares time with a given one and words the warning about
 * it. firstoverlap() lets the query narrow the rows by date, then builds a span from each row and
 * leaves the exact test to sessionoverlap. The on/off setting is not looked at here; callers ask
 * enabled() themselves.
 */
#include "overlapcheck.h"

#include "data/core/callstack.h"
#include "data/store/store.h"
#include "scheduling/common/studiosetting.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace bw::overlapcheck {

namespace {

const QString kKey = QStringLiteral("OVERLAPWARNING");

QString textform(const QDateTime &when)
{
    // The C locale keeps AM and PM in English whatever the user's language.
    return QLocale::c().toString(when, QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
}

} // namespace

QString query()
{
    return QStringLiteral("SELECT s.session_pk, s.sess_dte, s.sess_tme, s.ampm_cde, s.sess_qty, s.cancel_flg, "
                          "a.artist_nme FROM session s LEFT JOIN artist a ON a.artist_pk = s.artist_fk "
                          "WHERE s.sess_dte >= ? AND s.sess_dte <= ? AND s.session_pk <> ?");
}

std::optional<SessionSpan> firstoverlap(Store &store, const SessionSpan &mine)
{
    BW_SCOPE();
    if (!mine.valid())
        return std::nullopt;
    // A session on March 10 that runs past midnight reads the rows dated March 3 to March 11.
    const QDate first = mine.start.date().addDays(-LookbackDays);
    const QDate last = mine.end.date();
    const QueryResult result = store.select(query(), {first, last, mine.key});
    if (!result.ok)
        return std::nullopt;
    std::optional<SessionSpan> earliest;
    for (const QVariantList &row : result.rows) {
        // The query returns cancelled sessions with their flag, and they are dropped here.
        if (row.value(5).toBool())
            continue;
        SessionSpan other = SessionSpan::of(row.value(0).toLongLong(), row.value(1).toDate(), row.value(2).toString(),
                                            row.value(3).toString(), row.value(4), row.value(6).toString().trimmed());
        if (!sessionoverlap::overlaps(mine, other))
            continue;
        // On equal starts the smaller key wins, so the answer does not depend on the order of the
        // rows.
        if (!earliest || other.start < earliest->start
            || (other.start == earliest->start && other.key < earliest->key))
            earliest = std::move(other);
    }
    return earliest;
}

QString message(const SessionSpan &other)
{
    return QCoreApplication::translate("bw::overlapcheck", "This session overlaps %1's session from %2 to %3.")
        .arg(other.client, textform(other.start), textform(other.end));
}

bool enabled()
{
    return studiosetting::value(kKey).trimmed() != QLatin1String("0");
}

void setEnabled(bool on)
{
    studiosetting::setValue(kKey, on ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace bw::overlapcheck
