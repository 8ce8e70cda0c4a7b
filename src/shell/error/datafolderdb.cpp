/*
 * Reads the data folder's SQLite file through short-lived connections of its own. Both queries
 * hand their work to withConnection(), which opens the file read-only, runs the work and removes
 * the connection again, so no handle stays behind. Callers give the file name, and failures come
 * back as a fallback value or as text lines.
 */
#include "datafolderdb.h"

#include "data/core/appfolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <functional>

namespace bw::datafolderdb {

namespace {
// Runs `work` on a private read-only connection that is gone afterwards.
template <typename Result>
Result withConnection(const QString &file, Result failed, const std::function<Result(QSqlDatabase &)> &work)
{
    if (!QFile::exists(file))
        return failed;
    // The random part keeps the name unique; addDatabase() would replace an existing connection of
    // the same name.
    const QString name = QStringLiteral("bw_errorcheck_") + QUuid::createUuid().toString(QUuid::Id128);
    Result result = failed;
    {
        // The inner block ends the handle's life before removeDatabase(), which otherwise warns
        // that the connection is still in use. For the same reason, `work` must not let a query
        // outlive its call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
        if (db.open())
            result = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}
} // namespace

QString path()
{
    // Joined without a separator, so the folder has to end in one.
    return folders::data() + QStringLiteral("brindle.db");
}

QString firstSystemName(const QString &databaseFile)
{
    return withConnection<QString>(databaseFile, QString(), [](QSqlDatabase &db) {
        if (!db.tables(QSql::AllTables).contains(QStringLiteral("system"), Qt::CaseInsensitive))
            return QString();
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT * FROM system LIMIT 1")) || !query.next())
            return QString();
        // The column is looked up by name in the result, so a table without it gives an empty text
        // and not an SQL error.
        const int column = query.record().indexOf(QStringLiteral("name"));
        return column < 0 ? QString() : query.value(column).toString().trimmed();
    });
}

QStringList check(const QString &databaseFile)
{
    const QStringList missing{QCoreApplication::translate("bw::datafolderdb", "The database %1 does not exist.").arg(databaseFile)};
    return withConnection<QStringList>(databaseFile, missing, [](QSqlDatabase &db) {
        QStringList findings;
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
            findings << QCoreApplication::translate("bw::datafolderdb", "The integrity check could not run: %1").arg(query.lastError().text());
        } else {
            while (query.next()) {
                const QString line = query.value(0).toString();
                // A sound database answers with the single row "ok"; otherwise each row describes
                // a problem.
                if (line != QLatin1String("ok"))
                    findings << line;
            }
        }
        if (!query.exec(QStringLiteral("PRAGMA foreign_key_check"))) {
            findings << QCoreApplication::translate("bw::datafolderdb", "The foreign-key check could not run: %1").arg(query.lastError().text());
        } else {
            // The columns are child table, row id and parent table, in that order, hence the 1, 0,
            // 2 of the arguments.
            while (query.next())
                findings << QCoreApplication::translate("bw::datafolderdb", "Row %1 of %2 points to a missing row of %3.")
                                .arg(query.value(1).toString(), query.value(0).toString(),
                                     query.value(2).toString());
        }
        return findings;
    });
}

} // namespace bw::datafolderdb
