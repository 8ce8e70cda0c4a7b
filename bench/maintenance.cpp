// Database maintenance over generated studio data: backup, structure
// check, reindex (with and without the pack) and the import of an older
// data folder, each beside a plain copy of the same rows on the same
// engine. SQLite always; PostgreSQL too when BW_BENCH_PG names an empty
// database.
//
//   bench_maintenance [realistic|large]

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
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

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

bool run(const QString &name, const StoreSettings &settings, const bench::Size &size, const QString &work)
{
    Store store(settings);
    QString error;
    if (!store.open(&error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(error));
        return false;
    }
    const double generateMs = timed([&] { bench::generate(store, size, &error); });
    std::printf("%s (generated in %.0f ms)\n", qPrintable(name), generateMs);
    bool ok = false;
    const Figure copy = measured([&] { ok = plainCopy(store); });
    const double copyMs = copy.ms;
    // Each figure is taken before its result is looked at.
    line("plain copy of every table", copy, copyMs, ok);

    backup::Outcome made;
    const QString file = QDir(work).filePath(name + QStringLiteral("-backup.db"));
    {
        const Figure figure = measured([&] { made = backup::make(store, file, {}); });
        line("backup (checked)", figure, copyMs, made.ok);
    }
    if (!made.ok)
        std::printf("    %s\n", qPrintable(made.error));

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
    std::printf("Data set: %s (%d clients, %d sessions, %d time entries, %d invoices, %d lines)\n",
                large ? "large" : "realistic", size.clients, size.sessions, size.timeEntries, size.invoices, size.lines);
    QTemporaryDir dir;
    appFolders().datapath = dir.path();
    appFolders().temppath = dir.path();
    StoreSettings sqlite;
    sqlite.dataFolder = QDir(dir.path()).filePath(QStringLiteral("data"));
    QDir().mkpath(sqlite.dataFolder);
    bool ok = run(QStringLiteral("SQLite"), sqlite, size, dir.path());
    const QString pg = qEnvironmentVariable("BW_BENCH_PG");
    if (!pg.isEmpty()) {
        StoreSettings s;
        s.backend = StoreSettings::Backend::PostgreSQL;
        s.conninfo = pg;
        ok = run(QStringLiteral("PostgreSQL"), s, size, dir.path()) && ok;
    } else {
        std::printf("(BW_BENCH_PG not set: PostgreSQL left out)\n");
    }
    return ok ? 0 : 1;
}
