/*
 * Brings the store's tables into line with the shipped metadata and rebuilds their indexes,
 * keeping the last reindex times in a small DBF log. The structure check loads the metadata and,
 * table by table, creates, renames, adds or widens under an exclusive lock, then hands over to the
 * index rebuild if no new problem turned up. The rebuild locks its tables together, reads the log,
 * works through the chosen tables and writes the log back before releasing them. Results gather as
 * lines in m_done and m_problems. An install step wraps the check and reports what went wrong.
 */
#include "dbcmaint.h"

#include "data/core/appfolders.h"
#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/core/installsteps.h"
#include "data/core/prompt.h"
#include "data/dbf/dbftable.h"
#include "data/schema/schema.h"
#include "data/store/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>

namespace bw {

namespace {

// Serves both as the FILENAME width of a new log and as the threshold below which read() rewrites
// an old one, so raising it makes existing logs be rewritten at their next reading.
constexpr int kNameWidth = 25;

DbfFields logColumns()
{
    return {DbfField::text(QStringLiteral("FILENAME"), kNameWidth), DbfField::dateTime(QStringLiteral("LASTTIME"))};
}

QString logPath(const QString &folder) { return QDir(folder).filePath(QLatin1String(dbcmaint::LogFile)); }

} // namespace

namespace optimizlog {

// Fills `times` before any widening starts, so a caller that gets false because the rewrite failed
// still has the times that were read. A log that does not exist yet is not an error: the result is
// true with an empty hash.
bool read(const QString &folder, QHash<QString, QDateTime> *times, QString *error)
{
    times->clear();
    const QString path = logPath(folder);
    if (!QFileInfo::exists(path))
        return true;
    QList<QPair<QString, QDateTime>> rows;
    // The inner block exists to close the table before the file is replaced further down; Windows
    // refuses to remove or rename a file that is still open.
    bool narrow = false;
    {
        DbfTable log = DbfTable::open(path);
        if (!log.isOpen()) {
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), log.errorString());
            return false;
        }
        const int name = log.fieldIndex(QStringLiteral("FILENAME"));
        // A log also counts as narrow when either column is missing altogether. With FILENAME 10
        // wide, the test 10 < 25 triggers the rewrite; at 25 or more, with LASTTIME present, the
        // file stays as it is.
        narrow = name < 0 || log.fields()[name].length < kNameWidth || log.fieldIndex(QStringLiteral("LASTTIME")) < 0;
        for (int i = 0; i < log.recordCount(); ++i) {
            if (log.isDeleted(i))
                continue;
            const QVariantMap row = log.record(i);
            // Character fields in a DBF are padded with blanks, hence the trim. Lower case makes
            // the key match the one write() builds from the same column.
            const QString table = row.value(QStringLiteral("FILENAME")).toString().trimmed().toLower();
            if (table.isEmpty())
                continue;
            // The list keeps the live rows in file order for the rewrite, while the hash keeps one
            // time per table, so for a repeated name the later row wins.
            rows.append({table, row.value(QStringLiteral("LASTTIME")).toDateTime()});
            times->insert(table, rows.last().second);
        }
    }
    if (!narrow)
        return true;
    // An older log: written again with the full name width.
    const QString fresh = path + QStringLiteral(".new.dbf");
    // A copy left behind by an interrupted run would otherwise be in the way of the new one.
    QFile::remove(fresh);
    {
        DbfTable log = DbfTable::create(fresh, logColumns());
        for (const auto &[table, time] : rows)
            if (!log.isOpen() || !log.append({{"FILENAME", table}, {"LASTTIME", time}})) {
                *error = QCoreApplication::translate("bw::dbcmaint", "%1 could not be widened: %2").arg(QDir::toNativeSeparators(path), log.errorString());
                QFile::remove(fresh);
                return false;
            }
        // The loop above tests isOpen() only when there are rows to copy. For a log without live
        // rows, this is where a failed create is noticed.
        if (!log.isOpen()) {
            *error = QCoreApplication::translate("bw::dbcmaint", "%1 could not be widened: %2").arg(QDir::toNativeSeparators(path), log.errorString());
            return false;
        }
    }
    // QFile::rename does not overwrite an existing file, so the old log has to go first. This
    // point is reached only once every row has been appended to the copy.
    if (!QFile::remove(path) || !QFile::rename(fresh, path)) {
        *error = QCoreApplication::translate("bw::dbcmaint", "%1 could not be replaced by its widened copy.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

// Updates rows in place and leaves those of tables not in `times` alone. The keys of `times` must
// be lower case, because the rows are looked up that way; a key in other case would be appended as
// a second row. A failure stops at that row, with the earlier ones already handed to the table.
bool write(const QString &folder, const QHash<QString, QDateTime> &times, QString *error)
{
    const QString path = logPath(folder);
    DbfTable log = QFileInfo::exists(path) ? DbfTable::open(path, DbfTable::Mode::ReadWrite)
                                           : DbfTable::create(path, logColumns());
    if (!log.isOpen()) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), log.errorString());
        return false;
    }
    // Maps each table name to its record number, so the loop below can choose between update and
    // append without searching the file again. Of two live rows with the same name, the later one
    // is updated.
    QHash<QString, int> rows;
    for (int i = 0; i < log.recordCount(); ++i)
        if (!log.isDeleted(i))
            rows.insert(log.record(i).value(QStringLiteral("FILENAME")).toString().trimmed().toLower(), i);
    for (auto it = times.constBegin(); it != times.constEnd(); ++it) {
        const QVariantMap values{{"FILENAME", it.key()}, {"LASTTIME", it.value()}};
        const auto row = rows.constFind(it.key());
        if (!(row == rows.constEnd() ? log.append(values) : log.update(*row, values))) {
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), log.errorString());
            return false;
        }
    }
    return true;
}

} // namespace optimizlog

dbcmaint::dbcmaint(Store &store, QStringList places)
    : m_store(store), m_places(std::move(places)), m_logFolder(folders::data())
{
}

// Progress is optional, and calling an empty std::function would throw, hence the test. An empty
// text is the signal to clear the notice.
void dbcmaint::note(const QString &text)
{
    if (m_progress)
        m_progress(text);
}

// Success is remembered, so the rebuild that follows a structure check does not read the files
// again; a failure is not, and the next call tries afresh. The comparison with the schema matters
// to the later steps, which look up tables and fields of the metadata in the schema without
// testing the result.
bool dbcmaint::loadMetadata()
{
    if (m_loaded)
        return true;
    QString error;
    if (!metadata::load(m_places, &m_meta, &error)) {
        m_problems << error;
        return false;
    }
    const QStringList disagree = metadata::disagreements(m_meta, m_store.schema());
    if (!disagree.isEmpty()) {
        m_problems << QCoreApplication::translate("bw::dbcmaint", "The structure metadata does not belong to this program:") << disagree;
        return false;
    }
    m_loaded = true;
    return true;
}

// All or nothing: the first table that cannot be locked releases those already taken, so a failed
// call leaves no lock behind. Tables missing from the store are passed over, as reindexTable()
// does too.
bool dbcmaint::holdAll(const QStringList &tables)
{
    for (const QString &table : tables) {
        if (!m_store.hasTable(table))
            continue;
        if (!m_store.usage().acquireExclusive(table)) {
            releaseAll();
            return false;
        }
        m_held << table;
    }
    return true;
}

// Emptying the list makes a second call harmless, since no lock is then released twice.
void dbcmaint::releaseAll()
{
    for (const QString &table : std::as_const(m_held))
        m_store.usage().releaseExclusive(table);
    m_held.clear();
}

bool dbcmaint::checktablestructures()
{
    BW_SCOPE();
    if (!loadMetadata()) {
        prompt::messagebox(m_problems.join(QLatin1Char('\n')), QCoreApplication::translate("bw::dbcmaint", "Table Structures Not Checked"), Icon::Stop);
        // Tells runInstallStep() that the user has seen these problems, so it does not report them
        // again.
        m_problemsShown = true;
        return false;
    }
    // The outcome is judged by whether m_problems has grown, which catches failures from
    // checkTable(), widenFields() and table creation alike, while lines from an earlier run on the
    // same object do not count.
    const int problemsBefore = int(m_problems.size());
    for (const QString &table : m_meta.tables()) {
        note(QCoreApplication::translate("bw::dbcmaint", "Checking structure of %1 table--please wait...").arg(table.toUpper()));
        if (!m_store.hasTable(table)) {
            const TableDef &def = *m_store.schema().table(table);
            if (m_store.createTable(def) && m_store.createIndexes(def))
                m_done << QCoreApplication::translate("bw::dbcmaint", "Table %1 created").arg(table.toUpper());
            else
                m_problems << QCoreApplication::translate("bw::dbcmaint", "%1 could not be created: %2").arg(table.toUpper(), m_store.lastError());
            continue;
        }
        // Only with the table to itself; Cancel ends the check without
        // claiming it ran.
        while (!m_store.usage().acquireExclusive(table)) {
            const Answer answer = prompt::messagebox(
                QCoreApplication::translate("bw::dbcmaint", "Cannot open file %1 exclusively--please ask all other users to exit out of software, "
                               "and then click the 'OK' button to try again.")
                    .arg(table.toUpper()),
                QCoreApplication::translate("bw::dbcmaint", "Cannot Open Exclusively"), Icon::Stop, Buttons::OkCancel);
            if (answer != Answer::Ok) {
                m_problems << QCoreApplication::translate("bw::dbcmaint", "The check was cancelled at %1; it and the tables after it were not checked.")
                                  .arg(table.toUpper());
                // No lock needs releasing here: the one for this table was refused, and each
                // earlier table was released at the end of its own pass.
                return false;
            }
        }
        // Widening waits until the fields are complete; a table with a failed rename or addition
        // is left at that.
        if (checkTable(table))
            widenFields(table);
        m_store.usage().releaseExclusive(table);
    }
    if (int(m_problems.size()) != problemsBefore)
        return false;
    // The per-table locks are gone by now, and the rebuild takes its own on all its tables.
    // Another copy of the program that opens a table in between makes the rebuild, and so the
    // check, return false.
    return rebuildindexes(ReindexMode::All);
}

// Goes from the metadata to the stored columns, so a stored column that the metadata does not know
// is left untouched. A failed field does not stop the others; it makes the result false.
bool dbcmaint::checkTable(const QString &table)
{
    const TableDef &def = *m_store.schema().table(table);
    const QString rows = Store::rowsTable(table);
    bool ok = true;
    for (const metadata::MetaField &meta : m_meta.fields) {
        if (meta.table != table)
            continue;
        // Read again for each field, because a rename or addition changes the answer. If two long
        // names share their first ten characters, the first takes over the cut column, and the
        // second then no longer finds it and is added as a new one.
        const QStringList stored = m_store.storedFields(table);
        if (stored.contains(meta.name))
            continue;
        const Field &field = def.fields[def.fieldIndex(meta.name)];
        // For example, deliverydate2 has 13 characters and is cut to deliveryda; if that column is
        // stored, it is renamed and keeps its data instead of an empty column being added beside
        // it.
        const QString cut = meta.name.left(10);
        if (meta.name.size() > 10 && stored.contains(cut)) {
            // A table that once left the database kept ten characters of the name.
            if (m_store.execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(rows, cut, meta.name))
                && m_store.createTable(def))
                m_done << QCoreApplication::translate("bw::dbcmaint", "Field %1.%2 renamed to %3").arg(table.toUpper(), cut.toUpper(), meta.name.toUpper());
            else {
                m_problems << QCoreApplication::translate("bw::dbcmaint", "%1.%2 could not be renamed: %3").arg(table.toUpper(), cut.toUpper(), m_store.lastError());
                ok = false;
            }
            continue;
        }
        if (m_store.addField(def, field))
            m_done << QCoreApplication::translate("bw::dbcmaint", "Field %1.%2 added").arg(table.toUpper(), meta.name.toUpper());
        else {
            m_problems << QCoreApplication::translate("bw::dbcmaint", "%1.%2 could not be added: %3").arg(table.toUpper(), meta.name.toUpper(), m_store.lastError());
            ok = false;
        }
    }
    return ok;
}

bool dbcmaint::widenFields(const QString &table)
{
    // SQLite keeps any text or number in a column whatever its declared
    // width; a PostgreSQL column of an older structure may be narrower.
    if (m_store.settings().backend != StoreSettings::Backend::PostgreSQL)
        return true;
    const TableDef &def = *m_store.schema().table(table);
    const QString rows = Store::rowsTable(table);
    const QueryResult columns = m_store.select(
        QStringLiteral("SELECT column_name, data_type, numeric_precision, numeric_scale FROM information_schema.columns "
                       "WHERE table_schema = current_schema() AND table_name = ?"),
        {rows});
    if (!columns.ok) {
        m_problems << QCoreApplication::translate("bw::dbcmaint", "The fields of %1 could not be read: %2").arg(table.toUpper(), columns.error);
        return false;
    }
    bool ok = true;
    for (const QVariantList &column : columns.rows) {
        // A column that the schema does not have gives a negative index and is skipped.
        const int index = def.fieldIndex(column.value(0).toString());
        if (index < 0)
            continue;
        const Field &f = def.fields[index];
        const QString type = column.value(1).toString();
        QString wanted;
        // PostgreSQL's smallint and integer hold 16 and 32 bits, BIGINT holds 64. A column that
        // already has the wider type leaves `wanted` empty and is not altered.
        if ((f.type == FieldType::Text || f.type == FieldType::Memo) && type != QLatin1String("text"))
            wanted = QStringLiteral("TEXT");
        else if (f.type == FieldType::Integer && (type == QLatin1String("integer") || type == QLatin1String("smallint")))
            wanted = QStringLiteral("BIGINT");
        else if (f.type == FieldType::Decimal && type == QLatin1String("numeric")) {
            const int precision = column.value(2).toInt(), scale = column.value(3).toInt();
            // Scale and whole digits are each raised to the larger of the stored and the needed
            // value, with at least 18 digits assumed for the field. NUMERIC(10,2) for a field of
            // width 12 with 4 decimals gives scale 4 and max(8, 18 - 4) + 4 = 18, so
            // NUMERIC(18,4). NUMERIC(20,2) for a field with 2 decimals gives max(18, 16) + 2 = 20
            // and stays.
            const int needScale = qMax(scale, f.decimals);
            const int needPrecision = qMax(precision - scale, qMax(f.width, 18) - f.decimals) + needScale;
            if (needScale != scale || needPrecision != precision)
                wanted = QStringLiteral("NUMERIC(%1,%2)").arg(needPrecision).arg(needScale);
        }
        if (wanted.isEmpty())
            continue;
        // The view over the table names the column, so it goes first and is made again after.
        if (m_store.execute(QStringLiteral("DROP VIEW IF EXISTS %1").arg(table))
            && m_store.execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING %2::%3").arg(rows, f.name, wanted))
            && m_store.createTable(def))
            m_done << QCoreApplication::translate("bw::dbcmaint", "Field %1.%2 widened to %3").arg(table.toUpper(), f.name.toUpper(), wanted);
        else {
            m_problems << QCoreApplication::translate("bw::dbcmaint", "%1.%2 could not be widened: %3").arg(table.toUpper(), f.name.toUpper(), m_store.lastError());
            ok = false;
        }
    }
    return ok;
}

// The metadata's tags decide which tables take part, while the indexes themselves are built from
// the schema's definitions. The locks are held from before the log is read until after it is
// written, and each way out after holdAll() has succeeded must release them.
bool dbcmaint::rebuildindexes(ReindexMode mode)
{
    BW_SCOPE();
    if (!loadMetadata()) {
        prompt::messagebox(QCoreApplication::translate("bw::dbcmaint", "The Indexing Metadata File Is Not Available. Unable To Rebuild Indexes"),
                           QCoreApplication::translate("bw::dbcmaint", "Indexing Error"), Icon::Stop);
        return false;
    }
    QStringList tables;
    for (const metadata::MetaTag &tag : m_meta.tags)
        if (!tables.contains(tag.table))
            tables << tag.table;
    // Puts the tables in alphabetical order for locking, for the choice list and for the work
    // itself.
    tables.sort();
    if (!holdAll(tables)) {
        m_problems << QCoreApplication::translate("bw::dbcmaint", "Another copy of the program has the database open.");
        prompt::messagebox(QCoreApplication::translate("bw::dbcmaint", "Could not open the Database for exclusive use--please ask other users to "
                                          "exit the application and try again."),
                           QCoreApplication::translate("bw::dbcmaint", "Could Not Open Database Exclusively"), Icon::Stop);
        return false;
    }
    QHash<QString, QDateTime> times;
    QString error;
    if (!optimizlog::read(m_logFolder, &times, &error))
        m_problems << error; // the run goes on; the log is written anew
    QList<ReindexChoice> list;
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString &table : tables)
        list.append({table, true, times.contains(table) ? times.value(table) : now});
    // A table new to the log enters with an empty time, so it gets a row even if it is not ticked
    // or its rebuild fails.
    for (const QString &table : tables)
        if (!times.contains(table))
            times.insert(table, QDateTime());
    bool pack = mode == ReindexMode::AllWithPack;
    // Without a chooser, mode Choose runs on every table and does not pack. The chooser may change
    // both the ticks and the pack flag, and its false ends the run before any index is touched.
    if (mode == ReindexMode::Choose && m_chooser && !m_chooser(list, &pack)) {
        optimizlog::write(m_logFolder, times, &error);
        releaseAll();
        return false;
    }
    bool any = false;
    bool ok = true;
    for (const ReindexChoice &choice : std::as_const(list)) {
        if (!choice.reindex)
            continue;
        any = true;
        // The time moves forward only on success; after a failure the table keeps its earlier time
        // and the loop goes on with the next one.
        if (reindexTable(choice.table, pack, mode == ReindexMode::Choose))
            times.insert(choice.table, QDateTime::currentDateTime());
        else
            ok = false;
    }
    // One VACUUM rewrites the whole SQLite file, so it runs once after the loop however many
    // tables were packed. The flag is cleared first, so a failure here does not carry over into a
    // later run.
    if (m_vacuum) {
        m_vacuum = false;
        if (!m_store.execute(QStringLiteral("VACUUM"))) {
            m_problems << QCoreApplication::translate("bw::dbcmaint", "The space of the removed rows could not be given back: %1").arg(m_store.lastError());
            ok = false;
        }
    }
    if (!optimizlog::write(m_logFolder, times, &error)) {
        m_problems << error;
        ok = false;
    }
    releaseAll();
    note(QString());
    // With nothing ticked `any` stays false, so the result is false although nothing failed.
    return any && ok;
}

// A table missing from the schema or the store has nothing to rebuild and counts as success.
// Packing comes before the indexes, so they are built over the rows that remain.
bool dbcmaint::reindexTable(const QString &table, bool pack, bool askAboutSpace)
{
    const TableDef *def = m_store.schema().table(table);
    if (!def || !m_store.hasTable(table))
        return true;
    note(QCoreApplication::translate("bw::dbcmaint", "Rebuilding Table Indexes For: %1").arg(table));
    if (pack) {
        // Giving the space back copies the data: the disk needs room for it.
        bool room = true;
        if (m_store.settings().backend == StoreSettings::Backend::SQLite) {
            const QFileInfo file(m_store.settings().databaseFile());
            // VACUUM builds a second copy of the file, so a 300 MB database needs more than 300 MB
            // free on its disk. With PostgreSQL no check is made here and `room` stays true.
            room = QStorageInfo(file.absolutePath()).bytesAvailable() > file.size();
        }
        if (!room) {
            if (askAboutSpace)
                prompt::messagebox(QCoreApplication::translate("bw::dbcmaint", "There is not enough disk Space to Pack this file"), QString(),
                                   Icon::None, Buttons::Ok);
            // Too little space is noted as a problem but does not end the work on this table: its
            // indexes are still rebuilt below.
            m_problems << QCoreApplication::translate("bw::dbcmaint", "%1 was not packed: not enough disk space.").arg(table.toUpper());
        } else {
            note(QCoreApplication::translate("bw::dbcmaint", "Removing deleted records from %1--please wait...").arg(table));
            qint64 before = 0, after = 0, version = 0;
            m_store.tableState(table, &before, &version);
            // SQLite gives the space back for the whole file at once, after the last table.
            const bool sqlite = m_store.settings().backend == StoreSettings::Backend::SQLite;
            // PostgreSQL can return the space table by table, so VACUUM FULL follows each pack
            // directly; for SQLite the `sqlite ||` skips it and m_vacuum asks for the single run
            // at the end.
            const bool packed = m_store.pack(table)
                && (sqlite || m_store.execute(QStringLiteral("VACUUM FULL %1").arg(Store::rowsTable(table))));
            m_vacuum = m_vacuum || sqlite;
            m_store.tableState(table, &after, &version);
            // Returning here leaves the existing indexes in place, as they have not been dropped
            // yet.
            if (!packed) {
                m_problems << QCoreApplication::translate("bw::dbcmaint", "%1 could not be packed: %2").arg(table.toUpper(), m_store.lastError());
                return false;
            }
            // The count is the difference of the two readings: 120 before and 95 after are
            // reported as 25.
            m_done << QCoreApplication::translate("bw::dbcmaint", "%1 packed: %2 deleted rows removed").arg(table.toUpper()).arg(before - after);
        }
    }
    for (const metadata::MetaTag &tag : m_meta.tags)
        if (tag.table == table && tag.name.contains(QLatin1Char('-'))) {
            prompt::messagebox(QCoreApplication::translate("bw::dbcmaint", "Invalid \"Minus\" Character In Tag Name.\rIndex Skipped You Will Need To "
                                              "Create It Manually"),
                               QCoreApplication::translate("bw::dbcmaint", "Reindexer Warning"), Icon::Information);
        }
    if (!m_store.dropIndexes(table) || !m_store.createIndexes(*def)) {
        m_problems << QCoreApplication::translate("bw::dbcmaint", "The indexes of %1 could not be rebuilt: %2").arg(table.toUpper(), m_store.lastError());
        return false;
    }
    m_done << QCoreApplication::translate("bw::dbcmaint", "Indexes of %1 rebuilt").arg(table.toUpper());
    return true;
}

namespace structurestep {

namespace {
// Runs the check without a maintenance screen: progress goes to the notice line, and a failure the
// user has not yet seen goes to the error handler with the problems joined into one message.
// Without a store it returns false and adds no report of its own.
bool runInstallStep()
{
    BW_SCOPE_NAMED("checktablestructures");
    Store *store = Store::shared(); // a store that cannot open has reported it
    if (!store)
        return false;
    dbcmaint maint(*store);
    maint.setProgress([](const QString &note) {
        if (note.isEmpty())
            prompt::clearnotice();
        else
            prompt::notice(note);
    });
    const bool checked = maint.checktablestructures();
    prompt::clearnotice();
    if (!checked && !maint.problemsShown()) {
        Failure f;
        f.number = err::TableNotAccessible;
        f.message = QCoreApplication::translate("bw::dbcmaint", "The table structures could not be checked: %1")
                        .arg(maint.problems().isEmpty() ? QCoreApplication::translate("bw::dbcmaint", "the check was cancelled.")
                                                        : maint.problems().join(QStringLiteral("; ")));
        f.procedure = QStringLiteral("checktablestructures");
        failure::report(f);
    }
    return checked;
}
} // namespace

// May be called repeatedly: a step already registered under this name is not added again. The name
// compared and the name added must stay the same for that to work.
void registerInstallStep()
{
    for (const InstallStep &step : installsteps::all())
        if (step.name == QLatin1String("checktablestructures"))
            return;
    installsteps::add({QStringLiteral("checktablestructures"), runInstallStep});
}

} // namespace structurestep

} // namespace bw
