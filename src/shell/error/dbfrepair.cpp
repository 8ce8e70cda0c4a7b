/*
 * Rebuilds a table by copying it record by record into a new file beside it, then swaps the files.
 * The damaged table is only read until the copy is complete, so a failure to open it or to create
 * the copy leaves it as it was. Losses gather in result.lost and do not stop the copy;
 * result.error is set when the repair gives up.
 */
#include "dbfrepair.h"

#include "data/dbf/dbftable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bw {

namespace {
QString memoOf(const QString &file)
{
    // Name filters of QDir ignore case, so a memo file spelt .FPT is found on a case-sensitive
    // file system too.
    const QFileInfo info(file);
    const QStringList found =
        info.dir().entryList({info.completeBaseName() + QStringLiteral(".fpt")}, QDir::Files);
    return found.isEmpty() ? QString() : info.dir().filePath(found.first());
}

QString sibling(const QString &file, const QString &extension)
{
    const QFileInfo info(file);
    return info.dir().filePath(info.completeBaseName() + extension);
}
} // namespace

void repairDbf(const QString &file, RepairResult &result)
{
    DbfTable damaged = DbfTable::open(file);
    if (!damaged.isOpen()) {
        result.error = damaged.errorString();
        return;
    }
    result.lost << damaged.problems();
    const QString fresh = sibling(file, QStringLiteral(".rebuilt.dbf"));
    {
        // The block ends the new table's life before its file is renamed below.
        DbfTable rebuilt = DbfTable::create(fresh, damaged.fields(), damaged.codePage());
        if (!rebuilt.isOpen()) {
            result.error = rebuilt.errorString();
            return;
        }
        for (int i = 0; i < damaged.recordCount(); ++i) {
            const QVariantMap values = damaged.record(i, &result.lost);
            if (values.isEmpty())
                continue;
            // A record marked deleted is copied as well and marked again; the one just appended is
            // the last, at recordCount() - 1.
            if (!rebuilt.append(values) || (damaged.isDeleted(i) && !rebuilt.markDeleted(rebuilt.recordCount() - 1))) {
                result.lost << QCoreApplication::translate("bw::dbfrepair", "Record %1: %2").arg(i + 1).arg(rebuilt.errorString());
                continue;
            }
            ++result.recovered;
        }
    }
    // Closed before the removal, since some platforms refuse to delete an open file.
    damaged.close();
    const QString oldMemo = memoOf(file);
    const QString freshMemo = sibling(file, QStringLiteral(".rebuilt.fpt"));
    if (!QFile::remove(file) || (!oldMemo.isEmpty() && !QFile::remove(oldMemo))) {
        result.error = QCoreApplication::translate("bw::dbfrepair", "The damaged file %1 could not be replaced.").arg(file);
        return;
    }
    // QFile::rename() does not overwrite, which is why the old files had to go first.
    bool moved = QFile::rename(fresh, file);
    // `moved` stands last so that the memo file is moved even when the table's rename failed. An
    // old memo file's exact spelling is kept.
    if (QFile::exists(freshMemo))
        moved = QFile::rename(freshMemo, oldMemo.isEmpty() ? sibling(file, QStringLiteral(".fpt")) : oldMemo) && moved;
    if (!moved) {
        result.error = QCoreApplication::translate("bw::dbfrepair", "The rebuilt file %1 could not take the place of %2.").arg(fresh, file);
        return;
    }
    result.repaired = true;
}

} // namespace bw
