#include "dbfimport.h"

#include "maint/defaultrows/defaultrows.h"

#include "tablereader.h"

#include "data/core/callstack.h"
#include "data/schema/schema.h"
#include "data/store/store.h"
#include "data/store/storedpages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace bw {

namespace {

constexpr const char *KeyTable = "tblnextkeys";
// How often the note of a long table is shown again, in milliseconds.
constexpr qint64 NoteRepaintMs = 250;

bool isBusinessTable(const QString &table)
{
    return table != QLatin1String(KeyTable) && !defaultrows::tables().contains(table);
}

QString findFile(const QDir &dir, const QString &table)
{
    const QString wanted = table + QStringLiteral(".dbf");
    for (const QString &entry : dir.entryList(QDir::Files))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

// One table of the folder on its way into the store.
struct TableJob {
    const TableDef *def = nullptr;
    ImportTableReport read; // what reading the file found; the reader's until its last batch is taken
    QSet<qint64> stored;    // keys already in the database
    bool skip = false;      // not to be read: the database could not say which keys it holds
};

// A batch of a table's rows; the table's first batch says whether its file
// can be used (no rows), the last one ends it.
struct Batch {
    int job = -1;
    QList<StoredRow> rows;
    bool end = false;
};

// Reads the tables' files one after another on a thread of its own, a few
// batches ahead of the store: reading and converting the values costs
// about as much as storing them, and the two then take place at once.
class Reader {
public:
    static constexpr int BatchRows = 2048;
    static constexpr int Ahead = 8;

    Reader(std::vector<TableJob> &jobs, const Dialect &dialect) : m_jobs(jobs), m_dialect(dialect)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~Reader()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    Batch take()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_queue.empty(); });
        Batch batch = std::move(m_queue.front());
        m_queue.pop_front();
        m_changed.notify_all();
        return batch;
    }

    // Rows the store has taken are freed here too, not on the store's time.
    void giveBack(QList<StoredRow> &&rows)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_spent.push_back(std::move(rows));
    }

private:
    // False when the import stopped waiting for the batches.
    bool put(Batch &&batch)
    {
        std::deque<QList<StoredRow>> spent;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || int(m_queue.size()) < Ahead; });
            if (m_stop)
                return false;
            m_queue.push_back(std::move(batch));
            spent.swap(m_spent);
        }
        m_changed.notify_all();
        return true;
    }

    void run()
    {
        for (int j = 0; j < int(m_jobs.size()); ++j) {
            TableJob &job = m_jobs[j];
            if (job.skip) {
                if (!put(Batch{j, {}, true}))
                    return;
                continue;
            }
            TableReader reader(*job.def, m_dialect, job.stored, job.read);
            const bool usable = reader.open();
            if (!put(Batch{j, {}, !usable}))
                return;
            if (!usable)
                continue;
            Batch batch{j, {}, false};
            while (reader.next(BatchRows, &batch.rows)) {
                if (!batch.rows.isEmpty() && !put(std::move(batch)))
                    return;
                batch = Batch{j, {}, false};
            }
            if (!put(Batch{j, {}, true}))
                return;
        }
    }

    std::vector<TableJob> &m_jobs;
    const Dialect &m_dialect;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_queue;
    std::deque<QList<StoredRow>> m_spent;
    bool m_stop = false;
    std::thread m_thread;
};

// The rows go in as one transaction; a lookup table's own rows give way
// to the folder's, and come back when the import fails. `next` hands over
// the rows batch by batch, false after the last; every batch is taken,
// whether stored or not.
void storeTable(Store &store, const TableDef &def, const std::function<bool(QList<StoredRow> *)> &next,
                ImportTableReport &report)
{
    QList<StoredRow> rows;
    const auto drain = [&] {
        while (next(&rows)) {
        }
    };
    if (!store.hasTable(def.name) && !(store.createTable(def) && store.createIndexes(def))) {
        report.failed = QCoreApplication::translate("bw::dbfimport", "the table could not be created: %1").arg(store.lastError());
        drain();
        return;
    }
    QList<StoredRow> previous;
    const bool replace = !isBusinessTable(def.name);
    if (replace) {
        if (!store.loadPage(def, 0, std::numeric_limits<int>::max(), [&](StoredRow &&r) { previous << std::move(r); })) {
            report.failed = store.lastError();
            drain();
            return;
        }
        if (!previous.isEmpty() && !store.zap(def.name)) {
            report.failed = store.lastError();
            drain();
            return;
        }
    }
    // Into an empty table the indexes are built once after the rows, in the
    // same transaction: cheaper than keeping them up to date row by row.
    qint64 held = 0, version = 0;
    const bool rebuild = store.tableState(def.name, &held, &version) && held == 0 && store.hasIndexes(def.name);
    int imported = 0;
    const bool stored = store.transaction([&] {
        if (rebuild && !store.dropIndexes(def.name))
            return false;
        while (next(&rows)) {
            if (!store.insertStoredRows(def, rows))
                return false;
            imported += int(rows.size());
        }
        return !rebuild || store.createIndexes(def);
    });
    drain();
    if (stored) {
        report.imported = imported;
        return;
    }
    report.failed = QCoreApplication::translate("bw::dbfimport", "the rows could not be stored: %1").arg(store.lastError());
    if (!previous.isEmpty() && !store.insertRows(def, previous, true))
        report.failed += QCoreApplication::translate("bw::dbfimport", " The table's own rows could not be put back: %1").arg(store.lastError());
}

// Keys handed out by the key table continue above the imported ones.
void raiseKeyTable(Store &store, const TableDef &def, ImportReport &report)
{
    const int key = def.autoKeyIndex();
    if (key < 0 || !store.hasTable(QLatin1String(KeyTable)))
        return;
    const QueryResult max = store.select(QStringLiteral("SELECT MAX(%1) FROM %2").arg(def.fields[key].name, def.name));
    if (!max.ok || max.rows.isEmpty() || max.rows[0].value(0).isNull())
        return;
    const qint64 highest = max.rows[0].value(0).toLongLong();
    const TableDef &keys = *store.schema().table(QLatin1String(KeyTable));
    const int nameField = keys.fieldIndex(QStringLiteral("ctable"));
    const int lastField = keys.fieldIndex(QStringLiteral("ilastkey"));
    QList<StoredRow> rows;
    eachStoredRow(store, keys, [&](StoredRow &&r) { rows << std::move(r); });
    for (const StoredRow &r : rows) {
        if (r.deleted || r.values.value(nameField).toString().trimmed().compare(def.name, Qt::CaseInsensitive) != 0
            || r.values.value(lastField).toLongLong() >= highest)
            continue;
        RowWrite w;
        w.rowid = r.rowid;
        w.readVersion = r.version;
        w.oldValues = r.values;
        w.values = r.values;
        w.values[lastField] = highest;
        w.changed = QList<bool>(r.values.size(), false);
        w.changed[lastField] = true;
        if (store.writeRow(keys, w, true).status != CommitStatus::Ok)
            report.problems << QCoreApplication::translate("bw::dbfimport", "The key table could not be moved past the keys of %1.").arg(def.name.toUpper());
    }
}

} // namespace

bool ImportReport::ok() const
{
    if (!problems.isEmpty())
        return false;
    for (const ImportTableReport &t : tables)
        if (!t.failed.isEmpty() || !t.refused.isEmpty())
            return false;
    return true;
}

QStringList ImportReport::lines() const
{
    QStringList out;
    for (const ImportTableReport &t : tables) {
        if (!t.failed.isEmpty()) {
            out << QCoreApplication::translate("bw::dbfimport", "%1: not imported, %2").arg(t.table.toUpper(), t.failed);
            continue;
        }
        out << QCoreApplication::translate("bw::dbfimport", "%1: %2 read, %3 imported, %4 deleted left out, %5 refused")
                   .arg(t.table.toUpper())
                   .arg(t.read)
                   .arg(t.imported)
                   .arg(t.deleted)
                   .arg(t.refused.size());
        for (const QString &why : t.refused)
            out << QStringLiteral("  %1 %2").arg(t.table.toUpper(), why);
    }
    out << problems;
    return out;
}

bool hasBusinessRows(Store &store, QString *error)
{
    for (const TableDef &def : store.schema().tables()) {
        if (!isBusinessTable(def.name) || !store.hasTable(def.name))
            continue;
        qint64 count = 0, version = 0;
        if (!store.tableState(def.name, &count, &version)) {
            *error = store.lastError();
            return true; // unknown counts as holding rows
        }
        if (count > 0)
            return true;
    }
    return false;
}

ImportReport importDbfFolder(Store &store, const QString &folder, const std::function<bool()> &confirm,
                             const std::function<void(const QString &)> &progress)
{
    BW_SCOPE();
    ImportReport report;
    const QDir dir(folder);
    if (!dir.exists()) {
        report.problems << QCoreApplication::translate("bw::dbfimport", "The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder));
        return report;
    }
    QList<const TableDef *> present;
    for (const TableDef &def : store.schema().tables())
        if (!findFile(dir, def.name).isEmpty())
            present << &def;
    // The key table first, so that it is moved past the keys of every other.
    std::stable_partition(present.begin(), present.end(),
                          [](const TableDef *def) { return def->name == QLatin1String(KeyTable); });
    if (present.isEmpty()) {
        report.problems << QCoreApplication::translate("bw::dbfimport", "The folder %1 holds none of the program's tables.").arg(QDir::toNativeSeparators(folder));
        return report;
    }
    QString error;
    if (hasBusinessRows(store, &error) && !(confirm && confirm())) {
        report.problems << QCoreApplication::translate("bw::dbfimport", "The database already holds clients, sessions or invoices; nothing was imported.");
        return report;
    }
    // Keys already given stay with their rows: links to them must not change.
    std::vector<TableJob> jobs;
    for (const TableDef *def : std::as_const(present)) {
        TableJob job;
        job.def = def;
        job.read.table = def->name;
        job.read.file = findFile(dir, def->name);
        const int key = def->autoKeyIndex();
        if (key >= 0 && isBusinessTable(def->name) && store.hasTable(def->name)) {
            const QueryResult keys = store.select(
                QStringLiteral("SELECT %1 FROM %2").arg(def->fields[key].name, Store::rowsTable(def->name)));
            if (!keys.ok) {
                job.skip = true;
                job.read.failed = keys.error;
            }
            for (const QVariantList &row : keys.rows)
                job.stored.insert(row.value(0).toLongLong());
        }
        jobs.push_back(std::move(job));
    }
    Reader reader(jobs, store.dialect());
    for (int j = 0; j < int(jobs.size()); ++j) {
        const TableDef &def = *jobs[j].def;
        const QString note = QCoreApplication::translate("bw::dbfimport", "Importing %1--please wait...").arg(def.name.toUpper());
        if (progress)
            progress(note);
        // A long table shows its note again now and then, so the window keeps painting.
        QElapsedTimer shown;
        shown.start();
        ImportTableReport stored;
        bool ended = reader.take().end;
        if (!ended) {
            storeTable(store, def, [&](QList<StoredRow> *rows) {
                reader.giveBack(std::move(*rows));
                if (ended)
                    return false;
                Batch batch = reader.take();
                *rows = std::move(batch.rows);
                ended = batch.end;
                if (progress && shown.elapsed() >= NoteRepaintMs) {
                    progress(note);
                    shown.restart();
                }
                return !ended;
            }, stored);
        }
        // The reader is done with the table: its findings are to be read now.
        ImportTableReport table = std::move(jobs[j].read);
        if (table.failed.isEmpty()) {
            table.failed = stored.failed;
            table.imported = stored.imported;
        }
        if (table.failed.isEmpty())
            raiseKeyTable(store, def, report);
        report.tables << table;
    }
    if (progress)
        progress(QString());
    return report;
}

} // namespace bw
