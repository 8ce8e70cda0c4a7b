/*
 * Prepares a repair and hands the file to repairDbf or repairSqlite. Existence, exclusive use and
 * the backup copies are checked in that order, and each failure returns with result.error set
 * before the rebuild has begun.
 */
#include "tablerepair.h"

#include "backupname.h"
#include "dbfrepair.h"
#include "sqliterepair.h"

#include "data/store/exclusivedatabase.h"
#include "data/store/lockfileusage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace bw::tablerepair {

namespace {
// Files that belong to `file` and are saved and replaced with it.
QStringList companions(const QString &file)
{
    const QFileInfo info(file);
    QStringList found;
    if (info.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0) {
        // Qt's name filters ignore case by default, so for orders.dbf a file ORDERS.FPT is found
        // as well.
        for (const QString &name : info.dir().entryList({info.completeBaseName() + QStringLiteral(".fpt")}, QDir::Files))
            found << info.dir().filePath(name);
    } else if (QFile::exists(file + QStringLiteral("-wal"))) {
        // Committed changes may still stand in the -wal file and not in the main one, so a backup
        // without it could miss them.
        found << file + QStringLiteral("-wal");
    }
    return found;
}

QString companionBackup(const QString &companion, const QString &file, const QDateTime &when)
{
    // "data.db-wal" is saved as the backup's name plus the same ending.
    if (companion.startsWith(file))
        return backupname::beside(file, when) + companion.mid(file.size());
    // A memo file comes here: orders.fpt does not start with orders.dbf, so it gets a dated name
    // of its own.
    return backupname::beside(companion, when);
}
} // namespace

RepairResult repair(const QString &file, const QDateTime &when)
{
    RepairResult result;
    if (!QFile::exists(file)) {
        result.error = QCoreApplication::translate("bw::tablerepair", "The file %1 does not exist.").arg(file);
        return result;
    }
    // Replacing a file that another copy has open would send its later
    // writes into the old file: the repair needs exclusive use, held until
    // the fresh file is in place.
    const bool isTable = QFileInfo(file).suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0;
    // Stays null for a table, which is why the test below asks isTable before it uses the pointer.
    std::unique_ptr<ExclusiveDatabase> exclusive;
    if (!isTable)
        exclusive = std::make_unique<ExclusiveDatabase>(file);
    if (isTable ? !LockFileUsage::fileFree(file) : !exclusive->held()) {
        result.inUse = true;
        result.error = QCoreApplication::translate("bw::tablerepair", "The file %1 is in use by another copy of the program. Ask every other user "
                                      "to exit the application, then try the repair again; the file was left as it is.")
                           .arg(QDir::toNativeSeparators(file));
        return result;
    }
    result.backup = backupname::beside(file, when);
    // An existing backup is not overwritten: a second repair of the same file with the same time
    // stops here.
    if (QFile::exists(result.backup) || !QFile::copy(file, result.backup)) {
        result.error = QCoreApplication::translate("bw::tablerepair", "The backup copy %1 could not be made; the file was left as it is.")
                           .arg(result.backup);
        // An empty name tells the caller that no backup was made.
        result.backup.clear();
        return result;
    }
    // The companions are copied before the rebuild because repairSqlite deletes the -wal file.
    for (const QString &companion : companions(file)) {
        const QString copy = companionBackup(companion, file, when);
        if (!QFile::copy(companion, copy)) {
            result.error = QCoreApplication::translate("bw::tablerepair", "The backup copy %1 could not be made; the file was left as it is.").arg(copy);
            // The backup name stays set here, as the copy of the main file does exist.
            return result;
        }
    }
    if (isTable)
        repairDbf(file, result);
    else
        repairSqlite(file, result);
    return result;
}

} // namespace bw::tablerepair
