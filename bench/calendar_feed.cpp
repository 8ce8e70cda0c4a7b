// Calendar feed, overlap check and CSV benchmark on the large data set
// (200,000 sessions): the .ics file of the upcoming sessions, the overlap
// check a save runs, and a table written as CSV, each next to the plain
// query of the same rows in the same run, the two taking turns. SQLite,
// and PostgreSQL when BW_BENCH_PG names an empty database.
//
//   bench_calendar_feed [realistic|large]

#include "generator.h"

#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/grid/csvexport.h"
#include "scheduling/calendar/icsexport.h"
#include "scheduling/sessions/overlapcheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "benchtiming.h"

#include <cstdio>

using namespace bw;
using bw::benchtiming::inTurns;
using bw::benchtiming::timed;
constexpr auto plain = bench::plainwalk;

namespace {

void row(const char *what, double workMs, double plainMs)
{
    if (plainMs > 0)
        std::printf("  %-46s %10.1f ms   plain %10.1f ms   ratio %5.2f\n", what, workMs, plainMs, workMs / plainMs);
    else
        std::printf("  %-46s %10.1f ms\n", what, workMs);
}

void figures(Store &store, const QString &folder)
{
    const int runs = 3;
    const QDate today = QDate::currentDate();
    const QString ics = QDir(folder).filePath(QStringLiteral("upcoming.ics"));
    int upcoming = 0;
    const auto feed = inTurns(
        runs, [&](int) { icsexport::exportics(store, ics, today, QDate()); },
        [&](int) { upcoming = plain(store, icsexport::query(false), {today}); });
    row("feed of the upcoming sessions (.ics)", feed.work, feed.plain);
    std::printf("  %-46s %10d\n", "  upcoming sessions", upcoming);
    std::printf("  %-46s %10lld\n", "  bytes written", QFileInfo(ics).size());

    // A save's check: a session of today evening, three hours long.
    const SessionSpan mine = SessionSpan::of(0, today, QStringLiteral("07:00"), QStringLiteral("PM"), QVariant(3));
    int candidates = 0;
    const auto check = inTurns(
        10, [&](int) { overlapcheck::firstoverlap(store, mine); },
        [&](int) {
            candidates = plain(store, overlapcheck::query(),
                               {today.addDays(-overlapcheck::LookbackDays), mine.end.date(), qint64(0)});
        });
    row("overlap check on save", check.work, check.plain);
    std::printf("  %-46s %10d\n", "  sessions compared", candidates);

    const QString csv = QDir(folder).filePath(QStringLiteral("session.csv"));
    const auto table = inTurns(
        runs, [&](int) { csvexport::exporttable(store, QStringLiteral("session"), csv); },
        [&](int) { plain(store, QStringLiteral("SELECT * FROM session ORDER BY session_pk"), {}); });
    row("session table as CSV", table.work, table.plain);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool realistic = app.arguments().value(1) == QLatin1String("realistic");
    const bench::Size size = realistic ? bench::Realistic : bench::Large;
    std::printf("Data set: %s (%d clients, %d sessions)\n", realistic ? "realistic" : "large", size.clients,
                size.sessions);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    appFolders().datapath = dir.path();
    appFolders().temppath = dir.path();
    appFolders().progpath = dir.path();
    ScopedScriptedPrompter prompter;
    return bench::eachBackend(dir.path(), size, [&](Store &store) { figures(store, dir.path()); });
}
