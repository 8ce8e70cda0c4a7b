#pragma once

#include <QString>

namespace bw {

// Where the store keeps the data: the SQLite file of the data folder, or a
// PostgreSQL server named by the connection setting.
struct StoreSettings {
    enum class Backend { SQLite, PostgreSQL };
    Backend backend = Backend::SQLite;
    QString dataFolder;   // SQLite: folder of the database file
    QString conninfo;     // PostgreSQL: libpq "key=value" text without password
    int busyTimeoutMs = 5000;

    static constexpr const char *DatabaseFile = "brindle.db";
    static constexpr const char *UsageLockFile = "brindle.db.usage";

    QString databaseFile() const;
    QString usageLockFile() const;
    QString describe() const; // for messages: file name or server

    // From the settings file's database connection value: empty means the
    // SQLite file in `dataFolder`; otherwise a libpq connection text. A
    // password in it is refused (`error` says why): libpq reads it from
    // PGPASSFILE, ~/.pgpass or PGPASSWORD instead.
    static bool fromConnectionSetting(const QString &connection, const QString &dataFolder,
                                      StoreSettings *settings, QString *error = nullptr);
};

} // namespace bw
