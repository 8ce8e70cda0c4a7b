/*
 * Writes, checks, reads and restores backups that are single SQLite files, whichever engine the
 * live database uses. Each operation works in a temporary folder where the file bears the fixed
 * database name, so that an ordinary Store can open it; the folder vanishes with its QTemporaryDir
 * on success and failure alike. Row counts per table tie the steps together: they are taken from
 * the source, taken again from the result, and must agree before the outcome is set to ok. An
 * Outcome returned early keeps ok at false and carries the error text.
 */
#include "databasebackup.h"

#include "data/store/exclusivedatabase.h"
#include "data/store/store.h"
#include "data/store/storecopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>

#include <cerrno>
#include <unistd.h>

namespace bw::backup {

namespace {

// make() creates this table in the backup, savedFiles() reads it, and the SQLite restore drops it
// again. The count comparisons in make() and restore() pass only as long as Store::tables() does
// not list it.
constexpr const char *FilesTable = "bw_backupfiles";

using Counts = std::map<QString, qint64>;

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// Stops at the first table that cannot be read; the counts then cover just the tables before it
// and must not be used. The version is fetched because tableState() delivers both, and is ignored
// here.
bool countRows(Store &store, Counts *counts, QString *error)
{
    counts->clear();
    for (const QString &table : store.tables()) {
        qint64 count = 0, version = 0;
        if (!store.tableState(table, &count, &version)) {
            *error = QStringLiteral("%1: %2").arg(table.toUpper(), store.lastError());
            return false;
        }
        (*counts)[table] = count;
    }
    return true;
}

// The negative width pads the name on the right: a name of 6 characters gets 10 blanks, so that
// the numbers start in one column. Names longer than 16 are not cut.
QStringList countLines(const Counts &counts)
{
    QStringList lines;
    for (const auto &[table, count] : counts)
        lines << QStringLiteral("%1 %2 rows").arg(table, -16).arg(count);
    return lines;
}

// The first table whose rows differ between the two counts, as a message.
QString difference(const Counts &expected, const Counts &found)
{
    // The first pass finds tables that are missing or hold another number of rows, the second
    // those that came in addition. With a=3, b=5 expected and a=3, b=4, c=1 found, the result
    // names b with 4 instead of 5; c goes unmentioned, as the first difference ends the search.
    // Rows are counted here, their contents are not compared.
    for (const auto &[table, count] : expected) {
        const auto it = found.find(table);
        if (it == found.end())
            return QCoreApplication::translate("bw::backup", "the table %1 is missing").arg(table.toUpper());
        if (it->second != count)
            return QCoreApplication::translate("bw::backup", "%1 holds %2 rows instead of %3").arg(table.toUpper()).arg(it->second).arg(count);
    }
    for (const auto &entry : found)
        if (!expected.count(entry.first))
            return QCoreApplication::translate("bw::backup", "the table %1 was not expected").arg(entry.first.toUpper());
    return QString();
}

// Reads of one snapshot: later commits of other copies are not seen, and
// they are not held up.
bool beginSnapshot(Store &store)
{
    // In either engine the snapshot is fixed by the first read after BEGIN, not by BEGIN itself.
    // In make() that read is the counting, so the copy that follows sees the same rows.
    return store.execute(store.settings().backend == StoreSettings::Backend::PostgreSQL
                             ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                             : QStringLiteral("BEGIN"));
}

// Nothing was written in the transaction, so rolling back just ends the snapshot.
void endSnapshot(Store &store) { store.execute(QStringLiteral("ROLLBACK")); }

StoreSettings folderStore(const QString &folder)
{
    StoreSettings settings;
    settings.dataFolder = folder;
    return settings;
}

// The page cache of a connection that writes or checks a whole database
// file, in KiB: the engine takes it as it needs it, and a larger one spares
// reading a page again and again while indexes are built and checked. The
// sort of an index build stays in memory up to this size too; beyond it,
// it goes to temporary files, not to memory.
constexpr int kWholeFileCacheKiB = 256 * 1024;

bool wholeFileCache(Store &store)
{
    // A negative cache_size is read as KiB, a positive one as a number of pages. 256 * 1024 KiB
    // are 256 MiB, for this connection alone.
    return store.execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kWholeFileCacheKiB));
}

// A new backup file is of use only once it is complete and checked, and it
// gets its name only then: it is written without a journal on the disk and
// without waiting for the disk after each step (a failure or a crash leaves
// a file nobody takes for a backup), and flushed to the disk once before it
// is checked.
bool writeUnjournalled(Store &target)
{
    // The chain stops at the first statement that fails, so lastError() still describes that one
    // when make() reports it.
    return target.execute(QStringLiteral("PRAGMA journal_mode = MEMORY")) && target.execute(QStringLiteral("PRAGMA synchronous = OFF"))
        && wholeFileCache(target);
}

bool flushToDisk(const QString &file, QString *error)
{
    // fsync covers what other connections wrote to the same file, so a handle opened just for this
    // is enough. ReadWrite leaves the content in place; WriteOnly alone would truncate the
    // finished backup.
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite)) {
        *error = f.errorString();
        return false;
    }
    // A file system that cannot sync (some network and virtual ones) has
    // nothing more to give here.
    if (::fsync(f.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        *error = qt_error_string(errno);
        return false;
    }
    return true;
}

// Integrity check and rows per table of the database file of `folder`.
bool checkFolder(const QString &folder, Counts *counts, QString *error)
{
    // This connection has to be closed again when the function returns: make() then looks for a
    // leftover journal and renames the file, and restore() goes on to open or move it.
    Store store(folderStore(folder));
    if (!store.open(error))
        return false;
    if (!wholeFileCache(store)) {
        *error = store.lastError();
        return false;
    }
    const QueryResult check = store.select(QStringLiteral("PRAGMA integrity_check"));
    if (!check.ok) {
        *error = QCoreApplication::translate("bw::backup", "the integrity check could not run: %1").arg(check.error);
        return false;
    }
    // A sound database answers with the single row "ok", a damaged one with a row for each
    // problem. An answer without rows proves nothing and counts as a failure too.
    QStringList problems;
    for (const QVariantList &row : check.rows)
        if (row.value(0).toString() != QLatin1String("ok"))
            problems << row.value(0).toString();
    if (!problems.isEmpty() || check.rows.isEmpty()) {
        *error = QCoreApplication::translate("bw::backup", "the integrity check found: %1").arg(problems.join(QStringLiteral("; ")));
        return false;
    }
    return countRows(store, counts, error);
}

// Moves a file, across file systems too.
bool moveFile(const QString &from, const QString &to)
{
    // Neither rename nor copy of QFile overwrites, so an existing target makes both fail and stays
    // as it is.
    if (QFile::rename(from, to))
        return true;
    if (!QFile::copy(from, to))
        return false;
    // When the original cannot be removed, the new copy is taken away again: a failed move leaves
    // the file in its old place, not in two places.
    if (!QFile::remove(from)) {
        QFile::remove(to);
        return false;
    }
    return true;
}

// A copy of `file` as the database of a work folder, so that opening it
// changes nothing in the backup itself.
bool copyInto(const QString &file, const QTemporaryDir &work, QString *error)
{
    // The caller owns the work folder and must keep it alive for as long as the copy is open.
    if (!work.isValid()) {
        *error = QCoreApplication::translate("bw::backup", "no work folder could be made: %1").arg(work.errorString());
        return false;
    }
    if (!QFile::copy(file, work.filePath(QLatin1String(StoreSettings::DatabaseFile)))) {
        *error = QCoreApplication::translate("bw::backup", "the file could not be copied into %1").arg(native(work.path()));
        return false;
    }
    return true;
}

bool copyStore(Store &from, Store &to, QString *error)
{
    // StoreCopy keeps its own error text, which is gone with this object, so it is passed on
    // before returning.
    StoreCopy copy(from, to);
    if (copy.run())
        return true;
    *error = copy.error();
    return false;
}

} // namespace

// n is the number the next candidate carries, and the plain name counts as the first. If X.db and
// X-2.db exist, the loop tries X-2.db, finds it taken, and returns X-3.db. The name is merely free
// at this moment, not reserved; make() tests it again.
QString datedFile(const QString &folder, const QString &stem, const QDateTime &when)
{
    const QString base = QDir(folder).filePath(stem + QLatin1Char('-') + when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString name = base + QStringLiteral(".db");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("-%1.db").arg(n);
    return name;
}

// Leaves no transaction open on `source` on any return, which matters because the store belongs to
// the caller and stays in use. `files` may be empty, as in the restore on PostgreSQL; the table
// for them is created all the same.
Outcome make(Store &source, const QString &file, const QList<SavedFile> &files)
{
    Outcome out;
    out.file = file;
    if (QFileInfo::exists(file)) {
        out.error = QCoreApplication::translate("bw::backup", "The backup file %1 already exists; nothing was written.").arg(native(file));
        return out;
    }
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) {
        out.error = QCoreApplication::translate("bw::backup", "The backups folder %1 could not be created.").arg(native(folder));
        return out;
    }
    // Written beside its final place, so that the last step is a rename and
    // an interrupted backup leaves no file that looks complete.
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral(".backup-XXXXXX")));
    if (!work.isValid()) {
        out.error = QCoreApplication::translate("bw::backup", "No work folder could be made in %1: %2").arg(native(folder), work.errorString());
        return out;
    }
    Counts expected;
    const QString written = work.filePath(QLatin1String(StoreSettings::DatabaseFile));
    {
        // The block exists for the lifetime of `target`: its connection must be closed before the
        // file is flushed, checked and renamed below.
        QString error;
        if (!beginSnapshot(source)) {
            out.error = QCoreApplication::translate("bw::backup", "The database could not be read: %1").arg(source.lastError());
            return out;
        }
        // Counted inside the snapshot and before the copy. Counted outside it, a row added by
        // another user in between would make a good backup fail its check.
        bool copied = countRows(source, &expected, &error);
        // SQLite copies its own pages in this snapshot; otherwise, or when
        // the engine cannot be reached, the tables go across row by row.
        const bool online = copied && source.settings().backend == StoreSettings::Backend::SQLite
            && source.backupInto(written);
        // Opened after the online copy, so that backupInto() writes a file this connection does
        // not hold yet. If no online copy was made, open() has to create the database that
        // copyStore() fills. If the counting failed, the target is not opened at all.
        Store target(folderStore(work.path()));
        if (copied && (!target.open(&error) || !writeUnjournalled(target))) {
            endSnapshot(source);
            out.error = QCoreApplication::translate("bw::backup", "The backup file could not be created: %1")
                            .arg(error.isEmpty() ? target.lastError() : error);
            return out;
        }
        if (copied && !online)
            copied = copyStore(source, target, &error);
        // Ended before the result is looked at, so that a failed copy does not leave the source in
        // its transaction. The rest of the work concerns the target alone.
        endSnapshot(source);
        if (!copied) {
            out.error = QCoreApplication::translate("bw::backup", "The database could not be copied: %1").arg(error);
            return out;
        }
        // An online copy takes over whatever the source holds, including a table of this name;
        // dropping it first lets the CREATE succeed and keeps old files out of this backup.
        bool saved = target.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(FilesTable)))
            && target.execute(QStringLiteral("CREATE TABLE %1 (name TEXT PRIMARY KEY, content BLOB NOT NULL)")
                                  .arg(QLatin1String(FilesTable)));
        for (const SavedFile &f : files) {
            // A null QByteArray would be bound as SQL NULL and refused by NOT NULL, so an empty
            // file is stored as an empty blob. After a failure no further statement runs, which
            // keeps lastError() on the one that failed.
            saved = saved
                && target.execute(QStringLiteral("INSERT INTO %1 (name, content) VALUES (?, ?)").arg(QLatin1String(FilesTable)),
                                  {f.name, f.content.isNull() ? QByteArray("") : f.content});
            if (saved)
                out.lines << QStringLiteral("%1 saved").arg(f.name);
        }
        if (!saved) {
            out.error = QCoreApplication::translate("bw::backup", "The settings file and layouts could not be saved in the backup: %1")
                            .arg(target.lastError());
            return out;
        }
    }
    Counts found;
    QString error;
    // Flushed while the file still has its temporary name: by the time it bears its final name,
    // its content has been handed to the disk.
    if (!flushToDisk(written, &error)) {
        out.error = QCoreApplication::translate("bw::backup", "The backup file could not be written to the disk: %1. Nothing was written.").arg(error);
        return out;
    }
    if (!checkFolder(work.path(), &found, &error)) {
        out.error = QCoreApplication::translate("bw::backup", "The backup failed its check: %1").arg(error);
        return out;
    }
    const QString mismatch = difference(expected, found);
    if (!mismatch.isEmpty()) {
        out.error = QCoreApplication::translate("bw::backup", "The backup failed its check: %1.").arg(mismatch);
        return out;
    }
    // Pages in a -wal file are not yet in the main file. The rename below moves the main file
    // alone and would lose them.
    if (QFileInfo::exists(written + QStringLiteral("-wal"))) {
        out.error = QCoreApplication::translate("bw::backup", "The backup file was not closed completely; nothing was written.");
        return out;
    }
    // The work folder lies inside the target folder, so this stays on one file system. A file that
    // took the name since the test at the start is not overwritten; the rename fails instead.
    if (!QFile::rename(written, file)) {
        out.error = QCoreApplication::translate("bw::backup", "The backup could not be given its name %1.").arg(native(file));
        return out;
    }
    // The lines for saved files were collected earlier, but the tables are to be listed first.
    out.lines = countLines(found) + out.lines;
    out.ok = true;
    return out;
}

// There is no source to compare with here, so the counts are reported as found; a failure comes
// from the copying, the opening, the integrity check or an unreadable table.
Outcome verify(const QString &file)
{
    Outcome out;
    out.file = file;
    if (!QFileInfo(file).isFile()) {
        out.error = QCoreApplication::translate("bw::backup", "The backup file %1 does not exist.").arg(native(file));
        return out;
    }
    QTemporaryDir work;
    Counts found;
    QString error;
    if (!copyInto(file, work, &error) || !checkFolder(work.path(), &found, &error)) {
        out.error = QCoreApplication::translate("bw::backup", "The backup %1 is not usable: %2").arg(native(file), error);
        return out;
    }
    out.lines = countLines(found);
    out.ok = true;
    return out;
}

// The list is cleared first, so it is empty after any failure. A database without the table of
// saved files makes the SELECT fail, which is reported as an error and not as an empty list.
bool savedFiles(const QString &file, QList<SavedFile> *files, QString *error)
{
    files->clear();
    QTemporaryDir work;
    if (!copyInto(file, work, error))
        return false;
    Store store(folderStore(work.path()));
    if (!store.open(error))
        return false;
    const QueryResult rows = store.select(
        QStringLiteral("SELECT name, content FROM %1 ORDER BY name").arg(QLatin1String(FilesTable)));
    if (!rows.ok) {
        *error = rows.error;
        return false;
    }
    for (const QVariantList &row : rows.rows)
        files->append({row.value(0).toString(), row.value(1).toByteArray()});
    return true;
}

namespace {

// Moves the old database away and the prepared file in. `ready` must be closed and fully checked,
// since nothing is verified here. out.kept is filled once the old database has been moved and
// emptied again on failure, so a value in it after success says where the old data lies.
bool restoreSqlite(const StoreSettings &target, const QString &ready, const QString &keepFolder,
                   const QDateTime &when, Outcome &out)
{
    const QString database = target.databaseFile();
    // Another copy writing on would write into the replaced file.
    ExclusiveDatabase exclusive(database);
    if (!exclusive.held()) {
        out.error = QCoreApplication::translate("bw::backup", "The database %1 is in use by another copy of the program. Ask every other user "
                                   "to exit the application, then restore again; nothing was changed.")
                        .arg(native(database));
        return false;
    }
    // Without an existing database there is nothing to keep: out.kept stays empty and the backup
    // simply becomes the database.
    if (QFileInfo::exists(database)) {
        if (!QDir().mkpath(keepFolder)) {
            out.error = QCoreApplication::translate("bw::backup", "The folder %1 could not be created; nothing was changed.").arg(native(keepFolder));
            return false;
        }
        out.kept = datedFile(keepFolder, QStringLiteral("brindle-replaced"), when);
        if (!moveFile(database, out.kept)) {
            out.error = QCoreApplication::translate("bw::backup", "The database could not be kept as %1; nothing was changed.").arg(native(out.kept));
            out.kept.clear();
            return false;
        }
        // A journal left by a copy that ended abruptly belongs to the old file.
        const QString wal = database + QStringLiteral("-wal");
        // SQLite finds a journal by name, the database name plus "-wal". Moved along as X.db-wal
        // it still completes the kept X.db; left behind, it would be paired with the restored
        // database.
        if (QFileInfo::exists(wal) && !moveFile(wal, out.kept + QStringLiteral("-wal"))) {
            moveFile(out.kept, database);
            out.error = QCoreApplication::translate("bw::backup", "The database journal could not be kept beside %1; nothing was changed.")
                            .arg(native(out.kept));
            out.kept.clear();
            return false;
        }
        // The -shm file is just an index into the journal, which SQLite builds anew when needed,
        // so it is dropped and not kept.
        QFile::remove(database + QStringLiteral("-shm"));
    }
    if (!moveFile(ready, database)) {
        if (!out.kept.isEmpty())
            moveFile(out.kept, database);
        out.error = QCoreApplication::translate("bw::backup", "The backup could not be put in place of %1; the database was left as it was.")
                        .arg(native(database));
        out.kept.clear();
        return false;
    }
    return true;
}

// PostgreSQL has no file to swap, so the tables are dropped and filled again from the backup. Once
// the deleting has begun, the backup taken just before is the way back, which is why the last
// error message names it.
bool restorePostgres(Store &store, Store &backup, const QString &keepFolder, const QDateTime &when, Outcome &out)
{
    if (!store.usage().holdDatabaseExclusively()) {
        out.error = QCoreApplication::translate("bw::backup", "The database %1 is in use by another copy of the program. Ask every other user "
                                   "to exit the application, then restore again; nothing was changed.")
                        .arg(store.settings().describe());
        return false;
    }
    // Written while the database is held exclusively, so no change by another user can fall
    // between this backup and the deleting. If it fails, nothing has been deleted yet.
    const Outcome kept = make(store, datedFile(keepFolder, QStringLiteral("brindle-replaced"), when), {});
    if (!kept.ok) {
        store.usage().releaseDatabaseExclusively();
        out.error = QCoreApplication::translate("bw::backup", "The database could not be kept before the restore; nothing was changed. %1").arg(kept.error);
        return false;
    }
    out.kept = kept.file;
    // `ok` is carried through the steps: after the first failure no further table is dropped and
    // no copying starts.
    bool ok = store.execute(QStringLiteral("DELETE FROM bw_autokeys"));
    for (const QString &table : store.tables())
        ok = ok && store.dropTable(table);
    // Picked up before the copy and the release, which might replace it. copyStore() overwrites it
    // with its own text if that is the step that fails.
    QString error = store.lastError();
    ok = ok && copyStore(backup, store, &error);
    store.usage().releaseDatabaseExclusively();
    if (!ok) {
        out.error = QCoreApplication::translate("bw::backup", "The restore failed: %1. The database as it was before is kept in %2.")
                        .arg(error, native(out.kept));
        return false;
    }
    return true;
}

} // namespace

// A failure before the replacement says that nothing was changed. One found by the final
// comparison comes after it: ok is false although the new database is in place, and out.kept still
// names the old one, if there was one.
Outcome restore(const StoreSettings &target, const QString &file, const QString &keepFolder, const QDateTime &when)
{
    Outcome out;
    out.file = file;
    if (!QFileInfo(file).isFile()) {
        out.error = QCoreApplication::translate("bw::backup", "The backup file %1 does not exist; nothing was changed.").arg(native(file));
        return out;
    }
    const bool sqlite = target.backend == StoreSettings::Backend::SQLite;
    // On the database's own file system, so that putting it in place is a rename.
    const QString workParent = sqlite ? QFileInfo(target.databaseFile()).absolutePath() : QDir::tempPath();
    QTemporaryDir work(QDir(workParent).filePath(QStringLiteral(".restore-XXXXXX")));
    Counts expected;
    QString error;
    // The counts come from the copy in the work folder, the one that is then moved or read from.
    // The backup file itself is not opened as a database.
    if (!copyInto(file, work, &error) || !checkFolder(work.path(), &expected, &error)) {
        out.error = QCoreApplication::translate("bw::backup", "The backup %1 cannot be restored: %2. Nothing was changed.").arg(native(file), error);
        return out;
    }
    if (sqlite) {
        // The connection below sits in a block of its own, so that it is closed before
        // restoreSqlite() moves this file.
        const QString ready = work.filePath(QLatin1String(StoreSettings::DatabaseFile));
        {
            // The saved files stay in the backup, not in the database.
            Store copy(folderStore(work.path()));
            if (!copy.open(&error) || !copy.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(FilesTable)))) {
                out.error = QCoreApplication::translate("bw::backup", "The backup %1 cannot be restored: %2. Nothing was changed.")
                                .arg(native(file), error.isEmpty() ? copy.lastError() : error);
                return out;
            }
        }
        // The function has already put its error into `out`.
        if (!restoreSqlite(target, ready, keepFolder, when, out))
            return out;
    } else {
        // Both connections end with this branch, so the comparison below reads the result through
        // a new one.
        Store store(target), backupStore(folderStore(work.path()));
        if (!store.open(&error) || !backupStore.open(&error)) {
            out.error = QCoreApplication::translate("bw::backup", "The database could not be opened; nothing was changed. %1").arg(error);
            return out;
        }
        if (!restorePostgres(store, backupStore, keepFolder, when, out))
            return out;
    }
    Store restored(target);
    Counts found;
    if (!restored.open(&error) || !countRows(restored, &found, &error)) {
        out.error = QCoreApplication::translate("bw::backup", "The restored database could not be read: %1").arg(error);
        return out;
    }
    // The same comparison as in make(), this time between the checked copy and the database now in
    // place.
    const QString mismatch = difference(expected, found);
    if (!mismatch.isEmpty()) {
        out.error = QCoreApplication::translate("bw::backup", "The restored database differs from the backup: %1.").arg(mismatch);
        return out;
    }
    out.lines = countLines(found);
    out.ok = true;
    return out;
}

} // namespace bw::backup
