// Database maintenance over generated studio data: backup, structure
// check, reindex (with and without the pack) and the import of an older
// data folder, each beside a plain copy of the same rows on the same
// engine. SQLite always; PostgreSQL too when BW_BENCH_PG names an empty
// database.
//
//   bench_maintenance [realistic|large] [backup [rounds]]
//
// "backup" measures only the backup beside the plain copies, `rounds` times
// (the copies and the backup taking turns), and prints the median and range.

#include "generator.h"

#include "bench/benchtiming.h"
#include "data/core/appfolders.h"
#include "data/dbf/dbftable.h"
#include "data/store/store.h"
#include "data/store/storedpages.h"
#include "data/values/decimal.h"
#include "maint/backup/databasebackup.h"
#include "maint/check/databasecheck.h"
#include "maint/defaultrows/defaultrows.h"
#include "maint/import/dbfimport.h"
#include "maint/structure/dbcmaint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace bw;
using bw::benchtiming::timed;

namespace {

QStringList metadataPlaces() { return {QStringLiteral(BW_BENCH_METADATA)}; }

// The plain copy: every stored table copied once by the engine itself.
bool plainCopy(Store &store)
{
    bool ok = true;
    for (const QString &table : store.tables()) {
        const QString rows = Store::rowsTable(table);
        ok = ok && store.execute(QStringLiteral("CREATE TABLE bench_copy AS SELECT * FROM %1").arg(rows))
            && store.execute(QStringLiteral("DROP TABLE bench_copy"));
    }
    return ok;
}

// A PostgreSQL client program: on the path or beside the server's.
QString pgProgram(const QString &name)
{
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty())
        return found;
    QStringList bins = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(bins.begin(), bins.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    return bins.isEmpty() ? QString()
                          : QStandardPaths::findExecutable(name, {QStringLiteral("/usr/lib/postgresql/%1/bin").arg(bins.last())});
}

bool runProgram(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::printf("    %s: %s\n", qPrintable(QFileInfo(program).fileName()),
                    qPrintable(QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
        return false;
    }
    return true;
}

// The plain copies of the same rows out of the engine into files, as its
// own tools take them. SQLite: the engine writes the database into a new
// file (VACUUM INTO). PostgreSQL: COPY ... TO STDOUT of every stored table
// into a file of its own (one client run for all), and the engine's dump
// of the whole database in its custom format.
bool vacuumInto(Store &store, const QString &file)
{
    QFile::remove(file);
    const bool ok = store.execute(QStringLiteral("VACUUM INTO ?"), {file});
    QFile::remove(file);
    return ok;
}

bool copyOut(Store &store, const QString &folder)
{
    QDir().mkpath(folder);
    QString script;
    for (const QString &table : store.tables()) {
        const QString rows = Store::rowsTable(table);
        script += QStringLiteral("\\copy %1 TO '%2'\n").arg(rows, QDir(folder).filePath(rows + QStringLiteral(".copy")));
    }
    const QString file = QDir(folder).filePath(QStringLiteral("copy.sql"));
    QFile f(file);
    const bool written = f.open(QIODevice::WriteOnly) && f.write(script.toUtf8()) == script.toUtf8().size();
    f.close();
    const bool ok = written
        && runProgram(pgProgram(QStringLiteral("psql")), {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"),
                                                           QStringLiteral("--set=ON_ERROR_STOP=1"),
                                                           QStringLiteral("--dbname=") + store.settings().conninfo,
                                                           QStringLiteral("--file=") + file});
    QDir(folder).removeRecursively();
    return ok;
}

bool pgDump(Store &store, const QString &file)
{
    QFile::remove(file);
    const bool ok = runProgram(pgProgram(QStringLiteral("pg_dump")),
                               {QStringLiteral("--format=custom"), QStringLiteral("--file=") + file,
                                QStringLiteral("--dbname=") + store.settings().conninfo});
    QFile::remove(file);
    return ok;
}

// The older program's data folder of the same rows, written with our table writer.
bool writeOlderFolder(Store &store, const QString &folder)
{
    for (const TableDef &def : store.schema().tables()) {
        DbfTable file = DbfTable::create(QDir(folder).filePath(def.name + QStringLiteral(".dbf")),
                                         defaultrows::dbfFields(def));
        if (!file.isOpen())
            return false;
        bool ok = true;
        eachStoredRow(store, def, [&](StoredRow &&row) {
            QVariantMap values;
            for (int f = 0; f < def.fields.size(); ++f) {
                const QVariant &v = row.values.value(f);
                values.insert(defaultrows::columnName(def.fields[f]),
                              v.canConvert<Decimal>() && def.fields[f].type == FieldType::Decimal
                                  ? QVariant(v.value<Decimal>().toString())
                                  : v);
            }
            if (ok && !file.append(values)) {
                std::printf("    %s: %s\n", qPrintable(def.name), qPrintable(file.errorString()));
                ok = false;
            }
        });
        if (!ok)
            return false;
    }
    return true;
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The time of one run and the processor time this process spent in it (a
// PostgreSQL server's own time not included): on a shared machine under
// load the wall time varies far more than the processor time.
struct Figure {
    double ms = 0;
    double cpu = 0;
};

Figure measured(const std::function<void()> &work)
{
    const double before = cpuMs();
    Figure f;
    f.ms = timed(work);
    f.cpu = cpuMs() - before;
    return f;
}

void line(const char *what, const Figure &f, double baseline, bool ok)
{
    std::printf("  %-28s %10.1f ms  %5.1f x copy  %8.1f ms here  %s\n", what, f.ms, baseline > 0 ? f.ms / baseline : 0.0,
                f.cpu, ok ? "" : "FAILED");
}

struct Options {
    bool backupOnly = false;
    int rounds = 1;
};

// One operation measured in every round.
struct Measured {
    const char *what;
    std::function<bool()> work;
    std::vector<Figure> figures;
    bool ok = true;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of the operation's runs, with their range when more than one.
Figure medianOf(const Measured &m, double *least, double *most)
{
    std::vector<double> ms, cpu;
    for (const Figure &f : m.figures) {
        ms.push_back(f.ms);
        cpu.push_back(f.cpu);
    }
    *least = ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end());
    *most = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    return {median(ms), median(cpu)};
}

// The plain copies and the backup, taking turns for `rounds` rounds; the
// first copy is the one every other operation is set against.
bool copiesAndBackup(const QString &name, Store &store, const QString &work, int rounds, double *copyMs)
{
    const bool pg = store.settings().backend == StoreSettings::Backend::PostgreSQL;
    const QString file = QDir(work).filePath(name + QStringLiteral("-backup.db"));
    const QString outFile = QDir(work).filePath(name + QStringLiteral("-out"));
    backup::Outcome made;
    std::vector<Measured> ops;
    ops.push_back({"plain copy of every table", [&] { return plainCopy(store); }, {}});
    if (pg) {
        ops.push_back({"COPY of every table to files", [&] { return copyOut(store, outFile); }, {}});
        ops.push_back({"pg_dump --format=custom", [&] { return pgDump(store, outFile); }, {}});
    } else {
        ops.push_back({"VACUUM INTO a file", [&] { return vacuumInto(store, outFile); }, {}});
    }
    ops.push_back({"backup (checked)", [&] {
                       QFile::remove(file);
                       made = backup::make(store, file, {});
                       return made.ok;
                   },
                   {}});
    for (int round = 0; round < rounds; ++round) {
        for (Measured &m : ops) {
            bool ok = false;
            // Each figure is taken before its result is looked at.
            m.figures.push_back(measured([&] { ok = m.work(); }));
            m.ok = m.ok && ok;
        }
    }
    double least = 0, most = 0;
    *copyMs = medianOf(ops.front(), &least, &most).ms;
    std::vector<double> medians;
    for (const Measured &m : ops) {
        const Figure f = medianOf(m, &least, &most);
        medians.push_back(f.ms);
        line(m.what, f, *copyMs, m.ok);
        if (rounds > 1)
            std::printf("    median of %d runs, %.1f-%.1f ms\n", rounds, least, most);
    }
    if (!made.ok)
        std::printf("    %s\n", qPrintable(made.error));
    // The backup against the copies out of the engine into files.
    QStringList against;
    for (size_t i = 1; i + 1 < ops.size(); ++i)
        if (medians[i] > 0)
            against << QStringLiteral("%1x %2").arg(medians.back() / medians[i], 0, 'f', 1).arg(QLatin1String(ops[i].what));
    std::printf("    backup: %s\n", qPrintable(against.join(QStringLiteral(", "))));
    bool ok = true;
    for (const Measured &m : ops)
        ok = ok && m.ok;
    return ok;
}

bool run(const QString &name, const StoreSettings &settings, const bench::Size &size, const QString &work,
         const Options &options)
{
    Store store(settings);
    QString error;
    if (!store.open(&error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(error));
        return false;
    }
    const double generateMs = timed([&] { bench::generate(store, size, &error); });
    std::printf("%s (generated in %.0f ms)\n", qPrintable(name), generateMs);
    double copyMs = 0;
    const bool copied = copiesAndBackup(name, store, work, options.rounds, &copyMs);
    if (options.backupOnly)
        return copied;
    bool ok = false;

    DatabaseCheckReport check;
    {
        const Figure figure = measured([&] { check = checkDatabase(store, metadataPlaces()); });
        line("structure and integrity check", figure, copyMs, check.ok());
    }

    dbcmaint reindex(store, metadataPlaces());
    reindex.setLogFolder(work);
    {
        const Figure figure = measured([&] { ok = reindex.rebuildindexes(ReindexMode::All); });
        line("reindex all tables", figure, copyMs, ok);
    }
    dbcmaint pack(store, metadataPlaces());
    pack.setLogFolder(work);
    {
        const Figure figure = measured([&] { ok = pack.rebuildindexes(ReindexMode::AllWithPack); });
        line("reindex all tables with pack", figure, copyMs, ok);
    }

    const QString older = QDir(work).filePath(name + QStringLiteral("-older"));
    QDir().mkpath(older);
    {
        const Figure figure = measured([&] { ok = writeOlderFolder(store, older); });
        line("write older data folder", figure, copyMs, ok);
    }
    QTemporaryDir target(QDir(work).filePath(QStringLiteral("import-XXXXXX")));
    StoreSettings into;
    into.dataFolder = target.path();
    Store fresh(into);
    ImportReport imported;
    ok = fresh.open(&error);
    {
        const Figure figure = measured([&] { imported = importDbfFolder(fresh, older, {}); });
        line("import older folder (SQLite)", figure, copyMs, ok && imported.ok());
    }
    for (const QString &l : imported.lines())
        std::printf("    %s\n", qPrintable(l));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool large = app.arguments().value(1) == QLatin1String("large");
    const bench::Size size = large ? bench::Large : bench::Realistic;
    Options options;
    options.backupOnly = app.arguments().value(2) == QLatin1String("backup");
    options.rounds = qMax(1, app.arguments().value(3).toInt());
    std::printf("Data set: %s (%d clients, %d sessions, %d time entries, %d invoices, %d lines)\n",
                large ? "large" : "realistic", size.clients, size.sessions, size.timeEntries, size.invoices, size.lines);
    QTemporaryDir dir;
    appFolders().datapath = dir.path();
    appFolders().temppath = dir.path();
    StoreSettings sqlite;
    sqlite.dataFolder = QDir(dir.path()).filePath(QStringLiteral("data"));
    QDir().mkpath(sqlite.dataFolder);
    bool ok = run(QStringLiteral("SQLite"), sqlite, size, dir.path(), options);
    const QString pg = qEnvironmentVariable("BW_BENCH_PG");
    if (!pg.isEmpty()) {
        StoreSettings s;
        s.backend = StoreSettings::Backend::PostgreSQL;
        s.conninfo = pg;
        ok = run(QStringLiteral("PostgreSQL"), s, size, dir.path(), options) && ok;
    } else {
        std::printf("(BW_BENCH_PG not set: PostgreSQL left out)\n");
    }
    return ok ? 0 : 1;
}
