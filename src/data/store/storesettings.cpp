/*
 * Resolves where the store lives and turns the connection text of the settings into a
 * StoreSettings. A caller fills one by hand or through fromConnectionSetting(), then asks it for
 * the file paths, which are worked out anew at each call, or for a description to show.
 */
#include "storesettings.h"

#include "data/core/appfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace bw {

QString StoreSettings::databaseFile() const
{
    return QDir(dataFolder.isEmpty() ? folders::data() : dataFolder).filePath(QLatin1String(DatabaseFile));
}

QString StoreSettings::usageLockFile() const
{
    return QDir(dataFolder.isEmpty() ? folders::data() : dataFolder).filePath(QLatin1String(UsageLockFile));
}

QString StoreSettings::describe() const
{
    return backend == Backend::SQLite ? QDir::toNativeSeparators(databaseFile())
                                      : QStringLiteral("PostgreSQL (%1)").arg(conninfo);
}

bool StoreSettings::fromConnectionSetting(const QString &connection, const QString &dataFolder,
                                          StoreSettings *settings, QString *error)
{
    StoreSettings result;
    result.dataFolder = dataFolder;
    const QString text = connection.trimmed();
    if (!text.isEmpty()) {
        // The keyword counts only at the start or after white space, and blanks may stand before
        // the equals sign: "host=db Password = x" is refused, "passfile=x" is not.
        static const QRegularExpression password(QStringLiteral("(^|\\s)password\\s*="),
                                                 QRegularExpression::CaseInsensitiveOption);
        if (text.contains(password)) {
            if (error)
                *error = QCoreApplication::translate("bw::StoreSettings", "The database connection setting must not hold a password; "
                                        "put it in the PostgreSQL password file (.pgpass) instead.");
            return false;
        }
        result.backend = Backend::PostgreSQL;
        result.conninfo = text;
    }
    // The caller's settings are written only here, so a refusal leaves them as they were.
    if (settings)
        *settings = result;
    return true;
}

} // namespace bw
