#include "pgdialect.h"

#include "advisoryusage.h"
#include "storesettings.h"

#include "data/values/decimal.h"
#include "data/values/fieldvalue.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace bw {

QString PgDialect::columnType(const Field &field) const
{
    switch (field.type) {
    case FieldType::Integer: return QStringLiteral("BIGINT NOT NULL DEFAULT 0");
    case FieldType::Decimal:
        return QStringLiteral("NUMERIC(%1,%2) NOT NULL DEFAULT 0").arg(qMax(field.width, 18)).arg(field.decimals);
    case FieldType::Logical: return QStringLiteral("BOOLEAN NOT NULL DEFAULT FALSE");
    case FieldType::Text:
    case FieldType::Memo: return QStringLiteral("TEXT NOT NULL DEFAULT ''");
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::DateTime: return QStringLiteral("TIMESTAMP(0)");
    }
    return QStringLiteral("TEXT");
}

QString PgDialect::blankLiteral(const Field &field) const
{
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: return QStringLiteral("''");
    case FieldType::Date:
    case FieldType::DateTime: return QStringLiteral("NULL");
    case FieldType::Logical: return QStringLiteral("FALSE");
    default: return QStringLiteral("0");
    }
}

QString PgDialect::guardedUpdate(const QString &rowsTable, const QString &assignments) const
{
    // One round trip: the row and the counter change in the statement's own
    // transaction. Without a counter row nothing is written and the store
    // takes its full path, which creates it.
    return QStringLiteral("WITH r AS (SELECT bw_rowid FROM %1 WHERE bw_rowid = ? AND bw_rowver = ? FOR UPDATE), "
                          "v AS (UPDATE bw_versions SET version = version + 1 WHERE table_name = ? "
                          "AND EXISTS (SELECT 1 FROM r) RETURNING version) "
                          "UPDATE %1 SET bw_rowver = v.version%2 FROM v, r WHERE %1.bw_rowid = r.bw_rowid "
                          "RETURNING v.version")
        .arg(rowsTable, assignments);
}

QString PgDialect::nullSafeEquals(const QString &a, const QString &b) const
{
    return a + QStringLiteral(" IS NOT DISTINCT FROM ") + b;
}

QVariant PgDialect::toStorage(const Field &field, const QVariant &value) const
{
    return canonicalToStorage(field, fieldvalue::normalize(field, value));
}

QVariant PgDialect::canonicalToStorage(const Field &field, const QVariant &v) const
{
    switch (field.type) {
    case FieldType::Integer: return v.toLongLong();
    // Text goes to the server, which reads it as an exact numeric.
    case FieldType::Decimal: return v.value<Decimal>().toString(field.decimals);
    case FieldType::Logical: return v.toBool();
    case FieldType::Date: {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(fieldvalue::isoDate(d)) : QVariant(QMetaType::fromType<QString>());
    }
    case FieldType::DateTime: {
        // Without a zone: the column holds the studio's wall-clock time.
        const QDateTime d = v.toDateTime();
        return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                           : QVariant(QMetaType::fromType<QString>());
    }
    default: {
        // An empty text is stored as '', never as null.
        const QString text = v.toString();
        return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
    }
    }
}

QVariant PgDialect::fromStorage(const Field &field, const QVariant &stored) const
{
    switch (field.type) {
    case FieldType::Integer: return QVariant::fromValue(stored.toLongLong());
    case FieldType::Decimal:
        return QVariant::fromValue(Decimal::fromString(stored.toString()).rounded(field.decimals));
    case FieldType::Logical:
        if (stored.metaType().id() == QMetaType::QString)
            return stored.toString() == QLatin1String("t") || stored.toString() == QLatin1String("true");
        return stored.toBool();
    case FieldType::Date:
        if (stored.isNull())
            return QDate();
        return stored.metaType().id() == QMetaType::QDate ? stored.toDate()
                                                          : QDate::fromString(stored.toString().left(10), Qt::ISODate);
    case FieldType::DateTime: {
        if (stored.isNull())
            return QDateTime();
        if (stored.metaType().id() == QMetaType::QDateTime) {
            const QDateTime d = stored.toDateTime();
            return QDateTime(d.date(), d.time());
        }
        bool ok = false;
        return fieldvalue::parseDateTime(stored.toString(), &ok);
    }
    default: return stored.isNull() ? QString() : stored.toString();
    }
}

QString PgDialect::listTablesSql() const
{
    return QStringLiteral("SELECT table_name FROM information_schema.tables "
                          "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'");
}

QString PgDialect::listIndexesSql() const
{
    return QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND tablename = ?");
}

QString PgDialect::renameTableSql(const QString &from, const QString &to) const
{
    return QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(from), quoted(to));
}

void PgDialect::prepare(QSqlDatabase &db, const StoreSettings &settings) const
{
    // libpq keywords: the driver takes host, port, dbname and user apart and
    // the rest as connection options. The password comes from libpq itself.
    QStringList options;
    static const QRegularExpression pair(QStringLiteral("(\\w+)\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'|\\S+)"));
    auto it = pair.globalMatch(settings.conninfo);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString keyword = m.captured(1).toLower();
        QString value = m.captured(2);
        if (value.startsWith(QLatin1Char('\'')))
            value = value.mid(1, value.size() - 2);
        if (keyword == QLatin1String("host") || keyword == QLatin1String("hostaddr"))
            db.setHostName(value);
        else if (keyword == QLatin1String("port"))
            db.setPort(value.toInt());
        else if (keyword == QLatin1String("dbname"))
            db.setDatabaseName(value);
        else if (keyword == QLatin1String("user"))
            db.setUserName(value);
        else if (keyword != QLatin1String("password"))
            options << keyword + QLatin1Char('=')
                    + (value.contains(QLatin1Char(' ')) ? QLatin1Char('\'') + value + QLatin1Char('\'') : value);
    }
    if (!options.contains(QStringLiteral("connect_timeout"), Qt::CaseInsensitive))
        options << QStringLiteral("connect_timeout=10");
    db.setConnectOptions(options.join(QLatin1Char(';')));
}

bool PgDialect::configure(QSqlDatabase &db, const StoreSettings &settings, QString *error) const
{
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QSqlQuery q(db);
    const QString timeout = QStringLiteral("SET lock_timeout = %1").arg(settings.busyTimeoutMs);
    for (const QString &sql : {QStringLiteral("SET client_min_messages = warning"), timeout}) {
        if (!q.exec(sql)) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

StoreError PgDialect::classify(const QSqlError &error) const
{
    if (error.type() == QSqlError::NoError)
        return StoreError::None;
    const QString state = error.nativeErrorCode();
    if (state == QLatin1String("40001") || state == QLatin1String("40P01") || state == QLatin1String("55P03"))
        return StoreError::Busy;
    // Integrity violations, and an object another copy created a moment ago.
    if (state.startsWith(QLatin1String("23")) || state == QLatin1String("42P07") || state == QLatin1String("42710"))
        return StoreError::Constraint;
    if (state == QLatin1String("25006"))
        return StoreError::ReadOnly;
    if (state == QLatin1String("XX001") || state == QLatin1String("XX002"))
        return StoreError::Corrupt;
    return StoreError::Other;
}

std::unique_ptr<UsageLockBackend> PgDialect::usageLocks(QSqlDatabase &db, const StoreSettings &) const
{
    return std::make_unique<AdvisoryUsage>(db);
}

} // namespace bw
