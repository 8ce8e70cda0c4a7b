#include "dialect.h"

#include "pgdialect.h"
#include "sqlitedialect.h"
#include "storesettings.h"

namespace bw {

std::unique_ptr<Dialect> Dialect::create(const StoreSettings &settings)
{
    if (settings.backend == StoreSettings::Backend::PostgreSQL)
        return std::make_unique<PgDialect>();
    return std::make_unique<SqliteDialect>();
}

QString Dialect::guardedUpdate(const QString &, const QString &) const
{
    return QString();
}

QString Dialect::quoted(const QString &identifier)
{
    QString name = identifier.toLower();
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace bw
