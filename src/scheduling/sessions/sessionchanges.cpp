/*
 * Gathers the texts that a save or a delete gives rise to and shows them in one notice. Empty
 * texts mean there is nothing to tell; when all are empty no notice appears.
 */
#include "sessionchanges.h"

#include "overlapcheck.h"

#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "scheduling/calendar/icsexport.h"

#include <QStringList>

namespace bw::sessionchanges {

namespace {

QString feednotice(Store &store)
{
    QString error;
    // Only a failed update yields a text; success is silent.
    if (icsexport::updatefeed(store, &error))
        return QString();
    return error;
}

void tell(const QStringList &texts)
{
    QStringList shown;
    for (const QString &t : texts)
        if (!t.isEmpty())
            shown << t;
    if (!shown.isEmpty())
        prompt::notice(shown.join(u'\n'));
}

} // namespace

QString overlapnotice(Store &store, const Cursor &work)
{
    // The row is tested before its flag is read, and a cancelled session is not checked because it
    // takes up no time.
    if (!overlapcheck::enabled() || !work.hasRow() || work.value(QStringLiteral("cancel_flg")).toBool())
        return QString();
    const SessionSpan mine = SessionSpan::of(
        work.value(QStringLiteral("session_pk")).toLongLong(), work.value(QStringLiteral("sess_dte")).toDate(),
        work.value(QStringLiteral("sess_tme")).toString(), work.value(QStringLiteral("ampm_cde")).toString(),
        work.value(QStringLiteral("sess_qty")));
    const std::optional<SessionSpan> other = overlapcheck::firstoverlap(store, mine);
    return other ? overlapcheck::message(*other) : QString();
}

void aftersave(Store &store, const Cursor &work)
{
    // A braced list is evaluated left to right, so the overlap is looked up before the feed is
    // updated and its text stands first.
    tell({overlapnotice(store, work), feednotice(store)});
}

void afterdelete(Store &store)
{
    tell({feednotice(store)});
}

} // namespace bw::sessionchanges
