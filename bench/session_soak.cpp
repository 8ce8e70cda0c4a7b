// Eight copies of the sessions screen editing, deleting and appending the
// same rows of session and sess_time at once for many rounds, on SQLite
// and (when BW_BENCH_PG names an empty database) PostgreSQL; then the check
// that every change was stored, merged or told to its copy, and SQLite's
// integrity check. Prints the counts and the time; exits 1 on a problem.
//
//   bench_session_soak [rounds per copy, default 500]

#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/store/store.h"

#include "scheduling/soakcheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace bw;

namespace {
// Stores one row and returns its key, or 0 when the table can't be opened or the append or update
// fails. The table is opened on first use and stays open in the session, so later calls for the
// same table reuse its cursor.
qint64 add(DataSession &ds, const QString &table, const QVariantMap &values)
{
    if (!ds.isOpen(table) && !usetable(ds, table))
        return 0;
    Cursor *c = ds.cursor(table);
    c->setBufferMode(5);
    if (!c->append())
        return 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        c->setValue(it.key(), it.value());
    if (!dalmupdate(ds, false, false, table))
        return 0;
    // Read only once the update has succeeded, from the column the cursor's definition names as
    // its automatic key, so the caller can link further rows to this one.
    return c->value(c->definition().autoKeyIndex()).toLongLong();
}

// Runs the whole check against one database and returns 0 or 1, which main combines. The settings
// and the connection text must name the same database: the rows are set up through the first, the
// copies are given the second.
int soak(const QString &name, const StoreSettings &settings, const QString &connection, int rounds)
{
    Store::setSharedSettings(settings);
    ScopedScriptedPrompter prompter;
    QList<qint64> keys;
    {
        // The block ends the set-up session before the copies start, so it holds no cursors open
        // while they work.
        DataSession ds;
        const qint64 client = add(ds, QStringLiteral("artist"), {{QStringLiteral("artist_nme"), QStringLiteral("Band")}});
        const qint64 type = add(ds, QStringLiteral("sess_type"), {{QStringLiteral("sestyp_dsc"), QStringLiteral("Tracking")}});
        // Four sessions, dated 6 May (i = 0) to 9 May 2024 (i = 3), each with one sess_time row
        // pointing to it. All eight copies get these same four keys, which is what makes their
        // changes collide.
        for (int i = 0; i < 4; ++i) {
            keys << add(ds, QStringLiteral("session"),
                        {{QStringLiteral("artist_fk"), client}, {QStringLiteral("sesstyp_fk"), type},
                         {QStringLiteral("sess_dte"), QDate(2024, 5, 6 + i)}, {QStringLiteral("sess_tme"), QStringLiteral("10:00")},
                         {QStringLiteral("ampm_cde"), QStringLiteral("AM")}});
            add(ds, QStringLiteral("sess_time"), {{QStringLiteral("session_fk"), keys.last()}});
        }
        if (keys.contains(0)) {
            std::fprintf(stderr, "%s: the rows could not be set up\n", qPrintable(name));
            return 1;
        }
    }
    const QString helper = QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/scheduling/bw_sessionhelper");
    QElapsedTimer timer;
    timer.start();
    const test::SoakResult r = test::runSoak(helper, connection, *Store::shared(), keys, 8, rounds);
    std::printf("%-10s 8 copies x %d rounds: %.1f s; %d saved, %d cancelled, %d told why not, %d appended, %d deleted; "
                "%lld problems\n",
                qPrintable(name), rounds, double(timer.elapsed()) / 1000.0, r.saved, r.cancelled, r.reported, r.appended,
                r.deleted, static_cast<long long>(r.problems.size()));
    // At most 20 problems are listed; the count printed above covers them all.
    for (const QString &p : r.problems.mid(0, 20))
        std::printf("  %s\n", qPrintable(p));
    // Closes the shared store so that the next call can begin with other settings.
    Store::closeShared();
    return r.problems.isEmpty() ? 0 : 1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = app.arguments().value(1, QStringLiteral("500")).toInt();
    // Declared in main so that the folder outlasts the runs; it is removed with its contents when
    // main returns.
    QTemporaryDir dir;
    StoreSettings sqlite;
    sqlite.dataFolder = dir.path();
    sqlite.busyTimeoutMs = 30000;
    appFolders().datapath = dir.path();
    appFolders().temppath = dir.path();
    int failed = soak(QStringLiteral("SQLite"), sqlite, QStringLiteral("sqlite:") + dir.path(), rounds);
    const QString pg = qEnvironmentVariable("BW_BENCH_PG");
    if (!pg.isEmpty()) {
        StoreSettings s;
        s.backend = StoreSettings::Backend::PostgreSQL;
        s.conninfo = pg;
        s.busyTimeoutMs = 30000;
        // Keeps an earlier failure: 1 from SQLite and 0 from PostgreSQL still give exit code 1.
        failed |= soak(QStringLiteral("PostgreSQL"), s, QStringLiteral("pg:") + pg, rounds);
    } else {
        std::printf("(BW_BENCH_PG not set: PostgreSQL left out)\n");
    }
    return failed;
}
