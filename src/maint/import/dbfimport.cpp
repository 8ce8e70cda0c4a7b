#include "dbfimport.h"

#include "maint/defaultrows/defaultrows.h"

#include "data/core/callstack.h"
#include "data/dbf/dbftable.h"
#include "data/schema/schema.h"
#include "data/store/store.h"
#include "data/store/storedpages.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>

namespace bw {

namespace {

constexpr const char *KeyTable = "tblnextkeys";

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

// The records of `file` as rows of `def`; false when the file cannot be
// used at all.
bool readTable(const TableDef &def, const QSet<qint64> &stored, ImportTableReport &report, QList<StoredRow> *rows)
{
    const DbfTable file = DbfTable::open(report.file);
    if (!file.isOpen()) {
        report.failed = QCoreApplication::translate("bw::dbfimport", "the file cannot be read: %1").arg(file.errorString());
        return false;
    }
    if (!file.problems().isEmpty()) {
        report.failed = QCoreApplication::translate("bw::dbfimport", "the file is damaged: %1").arg(file.problems().join(QStringLiteral("; ")));
        return false;
    }
    const QHash<int, QString> columns = defaultrows::columnsIn(def, file);
    const int key = def.autoKeyIndex();
    if (columns.isEmpty() || (key >= 0 && !columns.contains(key))) {
        report.failed = QCoreApplication::translate("bw::dbfimport", "the file is not the table %1: its fields do not match").arg(def.name.toUpper());
        return false;
    }
    // Per field of the table, its column in the file (-1: not there).
    QList<int> fileColumn(def.fields.size(), -1);
    for (auto it = columns.constBegin(); it != columns.constEnd(); ++it)
        fileColumn[it.key()] = file.fieldIndex(it.value());
    QSet<qint64> keys;
    report.read = file.recordCount();
    rows->reserve(file.recordCount());
    QVariantList record;
    for (int r = 0; r < file.recordCount(); ++r) {
        QStringList problems;
        bool deleted = false;
        const bool readable = file.recordValues(r, &record, &deleted, &problems);
        if (readable && deleted) {
            ++report.deleted;
            continue;
        }
        if (!readable || !problems.isEmpty()) {
            report.refused << QStringLiteral("record %1: %2")
                                  .arg(r + 1)
                                  .arg(problems.isEmpty() ? QCoreApplication::translate("bw::dbfimport", "it cannot be read") : problems.join(QStringLiteral("; ")));
            continue;
        }
        StoredRow row;
        row.values.reserve(def.fields.size());
        QString problem;
        for (int f = 0; f < def.fields.size() && problem.isEmpty(); ++f) {
            const Field &field = def.fields[f];
            QVariant value = field.initialValue();
            if (fileColumn[f] >= 0)
                defaultrows::checkedValue(field, record.at(fileColumn[f]), &value, &problem);
            row.values << value;
        }
        if (problem.isEmpty() && key >= 0) {
            const qint64 k = row.values.value(key).toLongLong();
            if (k <= 0)
                problem = QCoreApplication::translate("bw::dbfimport", "it has no key");
            else if (stored.contains(k))
                problem = QCoreApplication::translate("bw::dbfimport", "its key %1 is already in the database").arg(k);
            else if (keys.contains(k))
                problem = QCoreApplication::translate("bw::dbfimport", "its key %1 is taken by an earlier record").arg(k);
            keys.insert(k);
        }
        if (!problem.isEmpty()) {
            report.refused << QStringLiteral("record %1: %2").arg(r + 1).arg(problem);
            continue;
        }
        *rows << std::move(row);
    }
    return true;
}

// The rows go in as one transaction; a lookup table's own rows give way
// to the folder's, and come back when the import fails.
void storeTable(Store &store, const TableDef &def, QList<StoredRow> &rows, ImportTableReport &report)
{
    if (!store.hasTable(def.name) && !(store.createTable(def) && store.createIndexes(def))) {
        report.failed = QCoreApplication::translate("bw::dbfimport", "the table could not be created: %1").arg(store.lastError());
        return;
    }
    QList<StoredRow> previous;
    const bool replace = !isBusinessTable(def.name);
    if (replace) {
        if (!store.loadPage(def, 0, std::numeric_limits<int>::max(), [&](StoredRow &&r) { previous << std::move(r); })) {
            report.failed = store.lastError();
            return;
        }
        if (!previous.isEmpty() && !store.zap(def.name)) {
            report.failed = store.lastError();
            return;
        }
    }
    // Into an empty table the indexes are built once after the rows, in the
    // same transaction: cheaper than keeping them up to date row by row.
    qint64 held = 0, version = 0;
    const bool rebuild = store.tableState(def.name, &held, &version) && held == 0 && store.hasIndexes(def.name);
    const bool stored = rebuild ? store.transaction([&] {
        return store.dropIndexes(def.name) && store.insertRows(def, rows) && store.createIndexes(def);
    })
                                : store.insertRows(def, rows);
    if (stored) {
        report.imported = int(rows.size());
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
    for (const TableDef *def : std::as_const(present)) {
        ImportTableReport table;
        table.table = def->name;
        table.file = findFile(dir, def->name);
        if (progress)
            progress(QCoreApplication::translate("bw::dbfimport", "Importing %1--please wait...").arg(def->name.toUpper()));
        // Keys already given stay with their rows: links to them must not change.
        QSet<qint64> stored;
        const int key = def->autoKeyIndex();
        if (key >= 0 && isBusinessTable(def->name) && store.hasTable(def->name)) {
            const QueryResult keys = store.select(
                QStringLiteral("SELECT %1 FROM %2").arg(def->fields[key].name, Store::rowsTable(def->name)));
            if (!keys.ok) {
                table.failed = keys.error;
                report.tables << table;
                continue;
            }
            for (const QVariantList &row : keys.rows)
                stored.insert(row.value(0).toLongLong());
        }
        QList<StoredRow> rows;
        if (readTable(*def, stored, table, &rows))
            storeTable(store, *def, rows, table);
        if (table.failed.isEmpty())
            raiseKeyTable(store, *def, report);
        report.tables << table;
    }
    if (progress)
        progress(QString());
    return report;
}

} // namespace bw
