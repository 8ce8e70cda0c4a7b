/*
 * Translates field values to and from the form SQLite keeps them in, and sets up a SQLite
 * connection for a store. Values go out through toStorage(), which normalizes them and hands them
 * to canonicalToStorage(), and come back through fromStorage() or stampFromStorage(). The column
 * types and blank literals must agree with these conversions. prepare() has to run before the
 * connection opens and configure() after it, since configure() executes statements; it relies on
 * classify() to tell a lock worth waiting for from a real failure.
 */
#include "sqlitedialect.h"

#include "lockfileusage.h"
#include "storesettings.h"

#include "data/values/decimal.h"
#include "data/values/fieldvalue.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <sys/vfs.h>

namespace bw {

QString SqliteDialect::columnType(const Field &field) const
{
    // Only dates may be null, because canonicalToStorage() writes an invalid date as null; numbers
    // and texts have a blank of their own (0 or '').
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::Decimal:
    case FieldType::Logical:
        return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    case FieldType::Text:
    case FieldType::Memo:
        return QStringLiteral("TEXT NOT NULL DEFAULT ''");
    case FieldType::Date:
    case FieldType::DateTime:
        return QStringLiteral("TEXT");
    }
    return QStringLiteral("TEXT");
}

QString SqliteDialect::blankLiteral(const Field &field) const
{
    // Must give the same blank that canonicalToStorage() writes, or a search for blanks would miss
    // stored rows.
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: return QStringLiteral("''");
    case FieldType::Date:
    case FieldType::DateTime: return QStringLiteral("NULL");
    default: return QStringLiteral("0");
    }
}

QString SqliteDialect::nullSafeEquals(const QString &a, const QString &b) const
{
    // In SQLite, IS is true for two nulls, where = would yield null; blank dates are null and must
    // compare as equal.
    return a + QStringLiteral(" IS ") + b;
}

QVariant SqliteDialect::toStorage(const Field &field, const QVariant &value) const
{
    return canonicalToStorage(field, fieldvalue::normalize(field, value));
}

QVariant SqliteDialect::canonicalToStorage(const Field &field, const QVariant &v) const
{
    switch (field.type) {
    case FieldType::Integer: return v.toLongLong();
    // Scaled by the field's decimals: 12.34 in a field with 2 decimals is stored as 1234.
    case FieldType::Decimal: return v.value<Decimal>().unitsAt(field.decimals);
    case FieldType::Logical: return v.toBool() ? 1 : 0;
    case FieldType::Date: {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(fieldvalue::isoDate(d)) : QVariant(QMetaType::fromType<QString>());
    }
    case FieldType::DateTime: {
        const QDateTime d = v.toDateTime();
        return d.isValid() ? QVariant(fieldvalue::isoDateTime(d)) : QVariant(QMetaType::fromType<QString>());
    }
    default: {
        // An empty text is stored as '', never as null.
        const QString text = v.toString();
        // A null QString would be bound as NULL, which the NOT NULL text column refuses.
        return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
    }
    }
}

QVariant SqliteDialect::fromStorage(const Field &field, const QVariant &stored) const
{
    switch (field.type) {
    case FieldType::Integer: return QVariant::fromValue(stored.toLongLong());
    // The stored integer has no scale of its own: 1234 reads as 12.34 with 2 decimals but as 1.234
    // with 3, so a change of a field's decimals needs its stored values converted.
    case FieldType::Decimal: return QVariant::fromValue(Decimal(stored.toLongLong(), field.decimals));
    case FieldType::Logical: return stored.toLongLong() != 0;
    case FieldType::Date: {
        if (stored.isNull())
            return QDate();
        return QDate::fromString(stored.toString(), Qt::ISODate);
    }
    case FieldType::DateTime: {
        if (stored.isNull())
            return QDateTime();
        bool ok = false;
        return fieldvalue::parseDateTime(stored.toString(), &ok);
    }
    default: return stored.isNull() ? QString() : stored.toString();
    }
}

QVariant SqliteDialect::stampFromStorage(const Field &field, const QVariant &stored) const
{
    if (stored.isNull())
        return QVariant::fromValue(fieldvalue::kNoStamp);
    qint64 stamp = 0;
    // Text that stampOfIso() cannot read takes the general way of the base class instead.
    if (fieldvalue::stampOfIso(stored.toString(), &stamp))
        return QVariant::fromValue(stamp);
    return Dialect::stampFromStorage(field, stored);
}

QString SqliteDialect::listTablesSql() const
{
    return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'");
}

QString SqliteDialect::listIndexesSql() const
{
    return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?");
}

QString SqliteDialect::renameTableSql(const QString &from, const QString &to) const
{
    return QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(from), quoted(to));
}

void SqliteDialect::prepare(QSqlDatabase &db, const StoreSettings &settings) const
{
    db.setDatabaseName(settings.databaseFile());
    // The driver reads connect options only while opening, so a later change has no effect on an
    // open connection.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(settings.busyTimeoutMs));
}

bool SqliteDialect::onNetworkFileSystem(const QString &folder)
{
    struct statfs info = {};
    // A folder that cannot be examined counts as local.
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs and others)
    case 0x5346414FUL: // AFS
    case 0x73757245UL: // Coda
    case 0x01021997UL: // 9P
    case 0x00C36400UL: // Ceph
    case 0x013111A8UL: // IBRIX
    case 0x47504653UL: // GPFS
    case 0x0BD00BD0UL: // Lustre
        return true;
    default:
        return false;
    }
}

bool SqliteDialect::configure(QSqlDatabase &db, const StoreSettings &settings, QString *error) const
{
    QSqlQuery q(db);
    // Copies starting at once on a new file meet its locks here, where the
    // busy timeout does not always wait: try again until it would have.
    QElapsedTimer waited;
    waited.start();
    // Retries only while the engine reports Busy. The clock is shared by all statements of this
    // call: with a timeout of 5000 ms, 4000 ms spent on the first leaves 1000 ms of retries for
    // the rest.
    auto run = [&](const QString &sql) {
        for (;;) {
            if (q.exec(sql))
                return true;
            if (classify(q.lastError()) != StoreError::Busy || waited.elapsed() > settings.busyTimeoutMs) {
                *error = q.lastError().text();
                return false;
            }
            QThread::msleep(20);
        }
    };
    // Reading the schema fails at once on a file that is not a database.
    if (!run(QStringLiteral("PRAGMA schema_version")) || !q.next()) {
        // Still empty when the statement ran but gave no row; run() fills it only when execution
        // fails.
        if (error->isEmpty())
            *error = q.lastError().text();
        return false;
    }
    // Ends the read, since the journal mode cannot be changed while a statement is still active.
    q.finish();
    const bool network = onNetworkFileSystem(QFileInfo(settings.databaseFile()).absolutePath());
    const bool readOnly = !QFileInfo(settings.databaseFile()).isWritable();
    // Setting the journal mode can write to the file, so a read-only one keeps the mode it has.
    if (!readOnly
        && !run(network ? QStringLiteral("PRAGMA journal_mode = DELETE") : QStringLiteral("PRAGMA journal_mode = WAL")))
        return false;
    // These hold for this connection only and are not kept in the file, so each open sets them
    // again. A negative cache size counts KiB: 32768 KiB is 32 MiB.
    for (const char *pragma : {"PRAGMA synchronous = FULL", "PRAGMA foreign_keys = OFF",
                               "PRAGMA cache_size = -32768"}) {
        if (!run(QLatin1String(pragma)))
            return false;
    }
    return true;
}

StoreError SqliteDialect::classify(const QSqlError &error) const
{
    if (error.type() == QSqlError::NoError)
        return StoreError::None;
    bool ok = false;
    // The low byte of an extended result code is its primary code: 2067 (a unique constraint) &
    // 0xff is 19. A code that is no number leaves ok false and ends as Other.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (!ok)
        return StoreError::Other;
    switch (code) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return StoreError::Busy;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return StoreError::Corrupt;
    case 8:  // SQLITE_READONLY
        return StoreError::ReadOnly;
    case 19: // SQLITE_CONSTRAINT
        return StoreError::Constraint;
    default:
        return StoreError::Other;
    }
}

std::unique_ptr<UsageLockBackend> SqliteDialect::usageLocks(QSqlDatabase &, const StoreSettings &settings) const
{
    // Usage is tracked in a lock file beside the engine's own locking, so the connection is not
    // needed.
    return std::make_unique<LockFileUsage>(settings.usageLockFile());
}

} // namespace bw
