// Data-layer benchmark: generates studio data, then times cursor operations
// against the same reads done with plain queries, on SQLite and (when
// BW_BENCH_PG names a server) PostgreSQL, and prints the figures side by side.
//
//   bench_datalayer [realistic|large]
//   bench_datalayer copy [realistic|large]   (SQLite data folder into the empty BW_BENCH_PG database)
//   bench_datalayer --keys <connection> <count>   (child process of the key test)

#include "generator.h"

#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "data/store/storecopy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <QTemporaryDir>

#include "benchtiming.h"

#include <cstdio>

using namespace bw;
using bw::benchtiming::timed;

namespace {

// One line of the result table. A plainMs of -1 means the operation has no plain counterpart, and
// main then leaves the plain and ratio columns blank.
struct Figure {
    QString name;
    double cursorMs = 0;
    double plainMs = -1;
};

// The machine is shared: each figure is the best of a few runs, the cursor
// and the plain query taking turns so that both meet the same load.
int g_runs = 5;

Figure measured(const QString &name, const std::function<void(int)> &cursorWork,
                const std::function<void(int)> &plainWork = {})
{
    // Both functions run g_runs times and get the run number from 0, so the work must be
    // repeatable: it has to reset its own state or write something new each time.
    const benchtiming::Best best = benchtiming::inTurns(g_runs, cursorWork, plainWork);
    return Figure{name, best.work, best.plain};
}

// Bytes the table's rows take in the database, without its indexes: the pages listed by SQLite's
// dbstat, or pg_relation_size on PostgreSQL. Returns -1 when the query fails, for example where
// SQLite was built without dbstat; main then shows a memory ratio of 0.
qint64 tableShare(Store &store, const QString &table)
{
    QSqlQuery q(store.database());
    if (store.settings().backend == StoreSettings::Backend::SQLite) {
        q.prepare(QStringLiteral("SELECT sum(pgsize) FROM dbstat WHERE name = ?"));
    } else {
        q.prepare(QStringLiteral("SELECT pg_relation_size(?)"));
    }
    q.addBindValue(Store::rowsTable(table));
    return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
}

// Bytes held by an open cursor next to the bytes of its stored table, for the memory lines at the
// end of the output.
struct Memory {
    QString table;
    qint64 cursor = 0, share = 0;
};

// Measures one backend. The steps build on each other: the first figure leaves the session cursor
// open in c, and the seeks, the key ranges and the commits use it or its row count. The connection
// and program are only for the child processes, which open the same database themselves.
QList<Figure> run(Store &store, const QString &connection, const char *program, QList<Memory> *memory)
{
    QList<Figure> figures;
    DataSession ds;
    ds.setStore(&store);
    Cursor *c = nullptr;
    // Closing first makes each run load the table anew. The lambda assigns c by reference, so
    // after the last run c points to the cursor that is still open; a pointer from an earlier run
    // is no longer valid.
    figures << measured(
        QStringLiteral("open session cursor and walk"),
        [&](int) {
            ds.close(QStringLiteral("session"));
            usetable(ds, QStringLiteral("session"));
            c = ds.cursor(QStringLiteral("session"));
            for (c->goTop(); !c->eof(); c->skip())
                for (int f = 0; f < c->fieldCount(); ++f)
                    c->value(f);
        },
        [&](int) { bench::plainwalk(store, QStringLiteral("SELECT * FROM session_rows ORDER BY bw_rowid")); });
    // Taken right after the walk, before orders, buffering and changed rows can add to what the
    // cursor holds.
    memory->append({QStringLiteral("session"), c->memoryBytes(), tableShare(store, QStringLiteral("session"))});
    // Rows added one at a time to a working set, as screens fill their
    // lists, against one refill with the same rows.
    const QueryResult sessions = store.select(QStringLiteral("SELECT * FROM session"));
    // The working set gets the fields of the stored session table, so the selected rows can be
    // appended without rearranging their values.
    const TableDef sessionDef = store.describe(QStringLiteral("session"));
    for (const bool ordered : {false, true}) {
        const auto fresh = [&] {
            Cursor *w = ds.createCursor(QStringLiteral("tmpfill"), sessionDef);
            // The order is set while the cursor is still without rows, so the append figure
            // includes keeping the order up to date row by row.
            if (ordered)
                w->setOrder(QStringLiteral("SESSDT"), true);
            return w;
        };
        figures << measured(
            ordered ? QStringLiteral("append one by one, order (vs refill)")
                    : QStringLiteral("append rows one by one (vs refill)"),
            [&](int) {
                Cursor *w = fresh();
                for (const QVariantList &row : sessions.rows)
                    w->appendValues(row);
            },
            [&](int) { fresh()->replaceRows(sessions.rows); });
    }
    ds.close(QStringLiteral("tmpfill"));
    figures << measured(
        QStringLiteral("set order SESSDT and walk"),
        [&](int) {
            // Dropping the order first makes each run build it again instead of meeting the one
            // left by the run before.
            c->setOrder(QString());
            c->setOrder(QStringLiteral("SESSDT"), true);
            for (c->goTop(); !c->eof(); c->skip())
                c->value(4);
        },
        [&](int) {
            // Spells out the SESSDT order in descending form. The AM/PM code comes before the
            // time, since a 12-hour time alone would not sort the day correctly.
            bench::plainwalk(store, QStringLiteral("SELECT sess_dte FROM session_rows WHERE bw_deleted = 0 "
                                            "ORDER BY sess_dte DESC, ampm_cde DESC, sess_tme DESC"));
        });
    // The number of sessions, used below to derive keys: 1 + (i * 7919) % n always lies in 1 to n.
    // With n = 20000, i = 1, 2, 3 give 7920, 15839 and 3758. The keys jump about the table instead
    // of walking it, and both sides ask for the same ones. n must not be 0.
    const int n = c->reccount();
    c->setOrder(QStringLiteral("session_pk"));
    figures << measured(
        QStringLiteral("1000 seeks on session_pk"),
        [&](int) {
            for (int i = 1; i <= 1000; ++i)
                c->seek(qint64(1 + (i * 7919) % n));
        },
        [&](int) {
            QSqlQuery q(store.database());
            // Prepared once per run and executed a thousand times, so parsing hardly counts. After
            // exec, addBindValue starts again at the first placeholder.
            q.prepare(QStringLiteral("SELECT * FROM session_rows WHERE session_pk = ?"));
            for (int i = 1; i <= 1000; ++i) {
                q.addBindValue(qint64(1 + (i * 7919) % n));
                q.exec();
                q.next();
            }
        });
    Cursor *t = nullptr;
    figures << measured(
        QStringLiteral("open sess_time cursor and walk"),
        [&](int) {
            ds.close(QStringLiteral("sess_time"));
            usetable(ds, QStringLiteral("sess_time"));
            t = ds.cursor(QStringLiteral("sess_time"));
            for (t->goTop(); !t->eof(); t->skip())
                for (int f = 0; f < t->fieldCount(); ++f)
                    t->value(f);
        },
        [&](int) { bench::plainwalk(store, QStringLiteral("SELECT * FROM sess_time_rows ORDER BY bw_rowid")); });
    memory->append({QStringLiteral("sess_time"), t->memoryBytes(), tableShare(store, QStringLiteral("sess_time"))});
    // Set once, outside the timing: setRange below selects by the leading part of this order, the
    // session key.
    t->setOrder(QStringLiteral("SESS_TIME"));
    figures << measured(
        QStringLiteral("1000 key ranges on sess_time"),
        [&](int) {
            for (int i = 1; i <= 1000; ++i) {
                // n still counts sessions, not time entries, because the range is given by session
                // key. The plain query asks for the same session and sorts its entries by
                // stordr_seq and start_dte.
                t->setRange({qint64(1 + (i * 7919) % n)});
                for (t->goTop(); !t->eof(); t->skip())
                    t->value(2);
            }
        },
        [&](int) {
            QSqlQuery q(store.database());
            q.prepare(QStringLiteral("SELECT start_dte FROM sess_time_rows WHERE session_fk = ? "
                                     "AND bw_deleted = 0 ORDER BY stordr_seq, start_dte"));
            for (int i = 1; i <= 1000; ++i) {
                q.addBindValue(qint64(1 + (i * 7919) % n));
                q.exec();
                while (q.next())
                    q.value(0);
            }
        });
    // Buffering is switched on before the edits, so that a changed value stays pending in the
    // cursor until dalmupdate writes it.
    c->setBufferMode(5);
    c->setOrder(QString());
    // dalmupdate commits the selected cursor; the free cursors opened and
    // closed above leave none selected.
    ds.select(c->alias());
    // Each commit against its plain form: BEGIN, UPDATE of the field, COMMIT.
    // Enough of them that the sync of each commit averages out.
    constexpr int commits = 500;
    figures << measured(
        QStringLiteral("500 commits of one changed row"),
        [&](int run) {
            // The cursor changes records 1 to 500 and the plain side row ids 1000 to 1499, so
            // neither touches rows the other has changed. The run number is part of the text,
            // which makes every commit a real change: "changed 0 0" in the first run, "changed 1
            // 0" in the second.
            for (int i = 0; i < commits; ++i) {
                c->goRecno(1 + i);
                c->setValue(QStringLiteral("sess_dsc"), QStringLiteral("changed %1 %2").arg(run).arg(i));
                dalmupdate(ds, false);
            }
            // A commit that didn't take place would make the figure look fast, so rows left
            // pending are reported. The run goes on all the same.
            if (c->hasPending())
                std::fprintf(stderr, "the changed rows were not committed\n");
        },
        [&](int run) {
            QSqlDatabase db = store.database();
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE session_rows SET sess_dsc = ? WHERE bw_rowid = ?"));
            for (int i = 0; i < commits; ++i) {
                // One transaction per row, to match the one dalmupdate call per row on the cursor
                // side.
                db.transaction();
                q.addBindValue(QStringLiteral("plain %1 %2").arg(run).arg(i));
                q.addBindValue(qint64(1000 + i));
                q.exec();
                db.commit();
            }
        });
    // Every key drawn in this run, checked for duplicates at the end.
    QList<qint64> keys;
    figures << measured(QStringLiteral("200 newid from one process"), [&](int) {
        for (int i = 0; i < 200; ++i)
            keys << newid(ds, QStringLiteral("bench"));
    });
    // Eight copies ready to draw: only their calls are timed.
    double best = -1;
    // Not done through measured, because starting the children and opening their databases must
    // stay outside the clock. The exchange is: start all, read a "ready" line from each, start the
    // clock, send "go", wait for them to exit.
    for (int run = 0; run < g_runs; ++run) {
        QList<QProcess *> children;
        for (int i = 0; i < 8; ++i) {
            auto *p = new QProcess;
            p->start(QString::fromLocal8Bit(program), {QStringLiteral("--keys"), connection, QStringLiteral("50")});
            children << p;
        }
        // Waits for a complete line from each child. waitForReadyRead returns false after 60
        // seconds or when the child has ended, so a child that fails early can't block the loop
        // forever.
        for (QProcess *p : children)
            while (!p->canReadLine() && p->waitForReadyRead(60000)) {
            }
        for (QProcess *p : children)
            p->readLine(); // "ready"
        QElapsedTimer timer;
        timer.start();
        for (QProcess *p : children)
            p->write("go\n");
        for (QProcess *p : children)
            p->waitForFinished(600000);
        // The clock stops when the last child has exited, so printing the keys and shutting down
        // are part of the figure.
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        best = best < 0 ? ms : qMin(best, ms);
        for (QProcess *p : children) {
            // The "ready" line is already consumed, so what remains is one key per line. The empty
            // piece after the last line break is skipped, or it would count as key 0.
            for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
                if (!line.trimmed().isEmpty())
                    keys << line.trimmed().toLongLong();
            if (p->exitCode() != 0)
                std::fprintf(stderr, "a key process failed\n");
            // The processes have no parent object, so they must be deleted here.
            delete p;
        }
    }
    figures << Figure{QStringLiteral("8 processes x 50 newid"), best, -1};
    const QSet<qint64> distinct(keys.cbegin(), keys.cend());
    // With five runs this is 5 * (200 + 400) = 3000 keys, with three 1800. The test below catches
    // duplicates, children that delivered too few keys, and a key of 0, which newid gives on
    // failure.
    const qsizetype expected = qsizetype(g_runs) * (200 + 8 * 50);
    if (distinct.size() != keys.size() || keys.size() != expected || distinct.contains(0))
        std::fprintf(stderr, "newid: %lld keys, %lld distinct, %lld expected\n", static_cast<long long>(keys.size()),
                     static_cast<long long>(distinct.size()), static_cast<long long>(expected));
    else
        std::printf("newid: %lld keys, no duplicates\n", static_cast<long long>(keys.size()));
    // The session works on the caller's store, so its cursors are closed before main moves on and
    // that store goes away.
    ds.closeAll();
    return figures;
}

// A child of the key figure: opens the database, says "ready", waits for
// "go", draws its keys and prints them.
int drawKeys(const QString &connection, int count)
{
    // Reads the connection text main builds: "pg:" plus the connection info, or "sqlite:" plus the
    // data folder, so "sqlite:/data" gives "/data". Only "pg:" is tested; anything else is cut
    // after seven characters as a folder. Both places must change together.
    StoreSettings s;
    if (connection.startsWith(QLatin1String("pg:"))) {
        s.backend = StoreSettings::Backend::PostgreSQL;
        s.conninfo = connection.mid(3);
    } else {
        s.dataFolder = connection.mid(7);
    }
    // Eight of these processes write to one database at once, so each waits up to 30 seconds for a
    // lock instead of failing.
    s.busyTimeoutMs = 30000;
    Store::setSharedSettings(s);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    // Opens the shared store with the settings above before "ready" is said, so that connecting is
    // not timed. This session is given no store of its own.
    if (!Store::shared())
        return 1;
    std::printf("ready\n");
    // Output to a pipe is buffered; without the flush the parent would wait for a "ready" that
    // never left this process.
    std::fflush(stdout);
    char go[8];
    // fgets returns null when the parent has gone and its end of the pipe is closed, and the child
    // then ends without drawing keys.
    if (!std::fgets(go, sizeof go, stdin))
        return 1;
    QList<qint64> keys;
    for (int i = 0; i < count; ++i) {
        keys << newid(ds, QStringLiteral("bench"));
        if (keys.last() == 0)
            return 1;
    }
    // Printed only after every key is drawn, so that output doesn't come between the calls. A
    // child that failed above prints no keys at all, and the parent notices its exit code and the
    // missing count.
    for (qint64 key : keys)
        std::printf("%lld\n", static_cast<long long>(key));
    return 0;
}

// brindle-copydb's work on generated data: the copy and its row check.
int copyFigures(const bench::Size &size)
{
    const QString pg = qEnvironmentVariable("BW_BENCH_PG");
    // Exit code 2 stands for the missing setting, 1 for a failed open or copy.
    if (pg.isEmpty()) {
        std::fprintf(stderr, "copy: BW_BENCH_PG must name an empty PostgreSQL database\n");
        return 2;
    }
    QTemporaryDir dir;
    StoreSettings sqlite;
    sqlite.dataFolder = dir.path();
    StoreSettings target;
    target.backend = StoreSettings::Backend::PostgreSQL;
    target.conninfo = pg;
    Store from(sqlite), to(target);
    QString error;
    // The target is opened only if the source opened, so error holds the message of the one that
    // failed.
    if (!from.open(&error) || !to.open(&error)) {
        std::fprintf(stderr, "copy: %s\n", qPrintable(error));
        return 1;
    }
    const double generateMs = timed([&] { bench::generate(from, size, &error); });
    StoreCopy copy(from, to);
    bool ok = false;
    // timed takes a function without a result, so the outcome is carried out through ok. The
    // report is printed whether the copy succeeded or not.
    const double copyMs = timed([&] { ok = copy.run(); });
    for (const QString &line : copy.report())
        std::printf("  %s\n", qPrintable(line));
    std::printf("generate SQLite data %10.1f ms\ncopy with row check  %10.1f ms: %s\n\n", generateMs, copyMs,
                ok ? "every table has the same rows" : qPrintable(copy.error()));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Must stay ahead of everything that prints: the parent takes the child's first output line as
    // "ready" and all later ones as keys.
    if (args.value(1) == QLatin1String("--keys"))
        return drawKeys(args.value(2), args.value(3).toInt());
    const bool copyRun = args.value(1) == QLatin1String("copy");
    // In copy mode the size moves one place along: "large" is argument 1 in a normal run and
    // argument 2 after "copy". Anything other than "large" means the realistic set.
    const bool large = args.value(copyRun ? 2 : 1) == QLatin1String("large");
    // Has to be set before run is called, since both the number of turns and the expected number
    // of keys depend on it.
    g_runs = large ? 3 : 5;
    const bench::Size size = large ? bench::Large : bench::Realistic;
    if (copyRun)
        return copyFigures(size);
    std::printf("Data set: %s (%d clients, %d sessions, %d time entries, %d invoices, %d lines)\n",
                large ? "large" : "realistic", size.clients, size.sessions, size.timeEntries, size.invoices, size.lines);

    struct Result { QString backend; QList<Figure> figures; QList<Memory> memory; double generateMs = 0; };
    QList<Result> results;
    QTemporaryDir dir;
    appFolders().datapath = dir.path();
    appFolders().temppath = dir.path();
    for (const auto &[name, settings] : bench::backends(dir.path())) {
        Store store(settings);
        QString error;
        if (!store.open(&error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(error));
            return 1;
        }
        // Code that goes through the shared store now uses the same database as the local one.
        // closeShared at the end of the loop body drops that connection before the next backend
        // sets its own.
        Store::setSharedSettings(settings);
        Result r;
        r.backend = name;
        r.generateMs = timed([&] {
            if (!bench::generate(store, size, &error))
                std::fprintf(stderr, "generator: %s\n", qPrintable(error));
        });
        // The prefix tells drawKeys which backend to open; it must match the text that function
        // takes apart.
        const QString connection = settings.backend == StoreSettings::Backend::SQLite
            ? QStringLiteral("sqlite:") + dir.path()
            : QStringLiteral("pg:") + settings.conninfo;
        r.figures = run(store, connection, argv[0], &r.memory);
        results << r;
        Store::closeShared();
    }
    std::printf("\n%-34s", "operation (ms)");
    for (const Result &r : results)
        std::printf(" %12s %12s %6s", qPrintable(r.backend), "plain", "ratio");
    std::printf("\n%-34s", "generate data");
    for (const Result &r : results)
        std::printf(" %12.1f %12s %6s", r.generateMs, "", "");
    // The first backend supplies the row names and the others are read by the same index. This
    // holds because run adds the same figures in the same order for every backend; a figure added
    // for one backend only would shift the columns or read past the end.
    for (int i = 0; i < results.first().figures.size(); ++i) {
        std::printf("\n%-34s", qPrintable(results.first().figures[i].name));
        for (const Result &r : results) {
            const Figure &f = r.figures[i];
            // The lower bound of 0.001 ms keeps the ratio finite when the plain time is 0. A
            // cursor time of 12 ms against 8 ms prints 1.50.
            if (f.plainMs >= 0)
                std::printf(" %12.1f %12.1f %6.2f", f.cursorMs, f.plainMs, f.cursorMs / qMax(f.plainMs, 0.001));
            else
                std::printf(" %12.1f %12s %6s", f.cursorMs, "", "");
        }
    }
    for (int i = 0; i < results.first().memory.size(); ++i) {
        const QString label = results.first().memory[i].table + QStringLiteral(" cursor / table (MB)");
        std::printf("\n%-34s", qPrintable(label));
        for (const Result &r : results) {
            const Memory &m = r.memory[i];
            // Bytes divided by 1024 * 1024. When the table size is unknown or 0 the ratio is
            // printed as 0.00 rather than divided.
            std::printf(" %12.1f %12.1f %6.2f", m.cursor / 1048576.0, m.share / 1048576.0,
                        m.share > 0 ? double(m.cursor) / double(m.share) : 0.0);
        }
    }
    std::printf("\nBest of %d runs each. Goals: each cursor operation within 2x the plain query; "
                "memory within 2.5x the table.\n",
                g_runs);
    return 0;
}
