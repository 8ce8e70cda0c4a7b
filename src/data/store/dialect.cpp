/*
 * Holds what the engines have in common: the choice of the dialect and the defaults that a
 * subclass may override.
 */
#include "dialect.h"

#include "pgdialect.h"
#include "sqlitedialect.h"
#include "storesettings.h"

#include "data/values/fieldvalue.h"

#include <QDateTime>

namespace bw {

std::unique_ptr<Dialect> Dialect::create(const StoreSettings &settings)
{
    // Any backend other than PostgreSQL gets the SQLite dialect.
    if (settings.backend == StoreSettings::Backend::PostgreSQL)
        return std::make_unique<PgDialect>();
    return std::make_unique<SqliteDialect>();
}

QVariant Dialect::stampFromStorage(const Field &field, const QVariant &stored) const
{
    return QVariant::fromValue(fieldvalue::stampOf(fromStorage(field, stored).toDateTime()));
}

QString Dialect::guardedUpdate(const QString &, const QString &) const
{
    return QString();
}

QString Dialect::quoted(const QString &identifier)
{
    // Names are lowered before quoting, since quoted names are compared with regard to case in
    // PostgreSQL: My"Tab becomes "my""tab".
    QString name = identifier.toLower();
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace bw
