/*
 * Salvages an SQLite file by reading it through one connection and writing a second file, which is
 * swapped in at the end. repairSqlite reads the catalogue, makes the listed objects through runOn
 * and has copyRows fill a table as soon as it exists. The loss of single rows or objects is noted
 * in the result and does not stop the work, while a text in result.error does, so the caller must
 * pass that field empty. The damaged database file is replaced after the commit has succeeded and
 * both connections are closed.
 */
#include "sqliterepair.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <limits>

namespace bw {

namespace {
struct CatalogueEntry {
    QString type;
    QString name;
    QString sql;
};

// Doubles the quotes inside the name, so that names holding quotes, spaces or SQL keywords still
// parse as one identifier.
QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Copies the rows of `table` in rowid order. A read that fails inside the
// table jumps ahead in growing steps until rows can be read again.
int copyRows(QSqlDatabase &from, QSqlDatabase &to, const QString &table, QStringList &lost)
{
    QSqlQuery top(from);
    qint64 last = std::numeric_limits<qint64>::min();
    qint64 highest = std::numeric_limits<qint64>::max();
    if (top.exec(QStringLiteral("SELECT min(rowid), max(rowid) FROM ") + quoted(table)) && top.next()) {
        // max(rowid) is NULL for a table without rows, so there is nothing to copy.
        if (top.value(1).isNull())
            return 0;
        // The reads ask for rowid > last, so last starts one below the lowest id: with rows 5 to
        // 90 it is 4, and row 5 comes first.
        last = top.value(0).toLongLong() - 1;
        highest = top.value(1).toLongLong();
    }
    int copied = 0;
    qint64 step = 1;
    QSqlQuery insert(to);
    QString insertColumns;
    // Each pass starts a new read after the last row handled. When a read error follows some
    // progress, the next pass simply goes on from there; without progress, last is first moved
    // ahead. Either way last rises, so the loop ends.
    while (last < highest) {
        QSqlQuery read(from);
        // Forward-only keeps Qt from caching the rows already read, which matters for a big table.
        read.setForwardOnly(true);
        read.prepare(QStringLiteral("SELECT rowid AS bw_recovered_rowid, * FROM ") + quoted(table)
                     + QStringLiteral(" WHERE rowid > ? ORDER BY rowid"));
        read.addBindValue(last);
        bool progressed = false;
        if (read.exec()) {
            while (read.next()) {
                const QSqlRecord record = read.record();
                // The INSERT is prepared once, from the first row's column names. Column 0 of the
                // read is the aliased rowid and goes into rowid itself, so rows keep their ids;
                // the loop over the other columns therefore starts at 1.
                if (insertColumns.isEmpty()) {
                    QStringList names{QStringLiteral("rowid")};
                    QStringList marks{QStringLiteral("?")};
                    for (int i = 1; i < record.count(); ++i) {
                        names << quoted(record.fieldName(i));
                        marks << QStringLiteral("?");
                    }
                    insertColumns = names.join(u',');
                    insert.prepare(QStringLiteral("INSERT INTO ") + quoted(table) + QStringLiteral(" (")
                                   + insertColumns + QStringLiteral(") VALUES (") + marks.join(u',')
                                   + QStringLiteral(")"));
                }
                for (int i = 0; i < record.count(); ++i)
                    insert.bindValue(i, record.value(i));
                // last moves on before the insert is tried, so a row that the fresh file refuses
                // is noted as lost and not read again.
                last = record.value(0).toLongLong();
                progressed = true;
                step = 1;
                if (insert.exec())
                    ++copied;
                else
                    lost << QCoreApplication::translate("bw::sqliterepair", "Row %1 of %2 could not be written: %3")
                                .arg(last)
                                .arg(table, insert.lastError().text());
            }
        }
        if (!read.lastError().isValid())
            break; // the table was read to its end
        if (progressed)
            continue;
        const qint64 from_ = last;
        // The jumps are 1, 2, 4, 8 ids while nothing can be read: from last 100 the next tries
        // begin after 101, 103 and 107. A jump that would reach past highest stops there and ends
        // the loop. Any row inside a jump is passed over.
        last = (highest - last > step) ? last + step : highest;
        step *= 2;
        lost << QCoreApplication::translate("bw::sqliterepair", "Rows of %1 after row %2 up to row %3 could not be read.")
                    .arg(table)
                    .arg(from_)
                    .arg(last);
    }
    return copied;
}

bool runOn(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    *error = query.lastError().text();
    return false;
}
} // namespace

void repairSqlite(const QString &file, RepairResult &result)
{
    const QString fresh = file + QStringLiteral(".rebuilt");
    // Tables left in this file by an earlier attempt would make the CREATE statements fail.
    QFile::remove(fresh);
    // Qt keeps connections by name, and adding a name again replaces the older connection; a new
    // UUID keeps this repair apart from others.
    const QString fromName = QStringLiteral("bw_repair_from_") + QUuid::createUuid().toString(QUuid::Id128);
    const QString toName = QStringLiteral("bw_repair_to_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        // The database and query objects live in this block so that they are gone before
        // removeDatabase is called below; Qt expects no open query or handle on a connection that
        // is removed.
        QSqlDatabase from = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fromName);
        from.setDatabaseName(file);
        from.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlDatabase to = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), toName);
        to.setDatabaseName(fresh);
        QList<CatalogueEntry> entries;
        QSqlQuery catalogue(from);
        if (!from.open() || !to.open()) {
            result.error = QCoreApplication::translate("bw::sqliterepair", "The database %1 could not be opened for repair.").arg(file);
        } else if (!catalogue.exec(QStringLiteral(
                       "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY "
                       "CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 WHEN 'view' THEN 2 ELSE 3 END, rowid"))) {
            result.error = QCoreApplication::translate("bw::sqliterepair", "The list of tables of %1 cannot be read: %2")
                               .arg(file, catalogue.lastError().text());
        } else {
            while (catalogue.next())
                entries.append({catalogue.value(0).toString(), catalogue.value(1).toString(),
                                catalogue.value(2).toString()});
        }
        if (result.error.isEmpty()) {
            QString ignored;
            QSqlQuery version(from);
            // user_version stands in the file header and not in the catalogue, so it has to be
            // carried over separately.
            if (version.exec(QStringLiteral("PRAGMA user_version")) && version.next())
                runOn(to, QStringLiteral("PRAGMA user_version = %1").arg(version.value(0).toLongLong()), &ignored);
            // One transaction around the objects and rows spares SQLite a disk sync per insert and
            // leaves the commit to decide whether the rebuild counts.
            to.transaction();
            // The order of the catalogue query matters here: tables are made and filled first,
            // indexes are then built over the finished rows, and triggers come last so that
            // copying rows does not fire them.
            for (const CatalogueEntry &entry : entries) {
                // Names starting with sqlite_ are reserved: SQLite makes such tables itself and
                // refuses a CREATE for them.
                if (entry.name.startsWith(QLatin1String("sqlite_")))
                    continue;
                QString why;
                if (!runOn(to, entry.sql, &why)) {
                    result.lost << QCoreApplication::translate("bw::sqliterepair", "The %1 %2 could not be made again: %3").arg(entry.type, entry.name, why);
                    continue;
                }
                if (entry.type == QLatin1String("table"))
                    result.recovered += copyRows(from, to, entry.name, result.lost);
            }
            // sqlite_sequence holds the highest key given out per AUTOINCREMENT table. Copying has
            // already filled it from the rows present, so those entries are dropped and the old
            // counters written: with rows up to 40 and an old counter of 57, the next key is 58
            // and not 41.
            QSqlQuery sequence(from);
            if (sequence.exec(QStringLiteral("SELECT name, seq FROM sqlite_sequence"))) {
                QSqlQuery write(to);
                write.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"));
                // The fresh file has no such table when no table counts its keys.
                runOn(to, QStringLiteral("DELETE FROM sqlite_sequence"), &ignored);
                while (sequence.next()) {
                    write.addBindValue(sequence.value(0));
                    write.addBindValue(sequence.value(1));
                    write.exec();
                }
            }
            if (!to.commit())
                result.error = QCoreApplication::translate("bw::sqliterepair", "The rebuilt database could not be written: %1").arg(to.lastError().text());
        }
        from.close();
        to.close();
    }
    QSqlDatabase::removeDatabase(fromName);
    QSqlDatabase::removeDatabase(toName);
    if (!result.error.isEmpty()) {
        QFile::remove(fresh);
        return;
    }
    // A journal of the damaged file must not be applied to the fresh one.
    for (const char *journal : {"-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(journal));
    // QFile::rename does not overwrite, so the old file has to go first. When either step fails,
    // the rebuilt file is kept and the message names it.
    if (!QFile::remove(file) || !QFile::rename(fresh, file)) {
        result.error = QCoreApplication::translate("bw::sqliterepair", "The rebuilt database %1 could not take the place of %2.").arg(fresh, file);
        return;
    }
    result.repaired = true;
}

} // namespace bw
