// Store: the engine's online backup of a SQLite database.

#include "store.h"

#include "sqlitecellreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace bw {

bool Store::backupInto(const QString &file)
{
    // Set before anything is tried, so that each early return below reports a failure; the kind
    // goes back to None only after the target file was closed without error.
    m_lastKind = StoreError::Other;
    sqlite3 *source = m_settings.backend == StoreSettings::Backend::SQLite ? SqliteCellReader::engineOf(m_db) : nullptr;
    if (!source) {
        m_lastError = QCoreApplication::translate("bw::Store", "The online backup needs an SQLite database opened by the program's own engine.");
        return false;
    }
    // The open below would also accept an existing file and the backup would replace its content,
    // and the failure paths delete `file`, so it must not exist beforehand.
    if (QFileInfo::exists(file)) {
        m_lastError = QCoreApplication::translate("bw::Store", "The file %1 already exists.").arg(QDir::toNativeSeparators(file));
        return false;
    }
    sqlite3 *target = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
        if (!backup) {
            rc = sqlite3_errcode(target);
        } else {
            // All pages in one step: one snapshot of the source.
            rc = sqlite3_backup_step(backup, -1);
            // Finish is called whatever the step returned, because it frees the backup object. Its
            // code replaces only SQLITE_DONE, so an error of the step such as SQLITE_BUSY is kept
            // for the message.
            const int finished = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = finished;
        }
    }
    if (rc != SQLITE_OK) {
        // The message is read before the close because it belongs to the handle; without a handle
        // the text comes from the code alone.
        m_lastError = QCoreApplication::translate("bw::Store", "The online backup into %1 failed: %2")
                          .arg(QDir::toNativeSeparators(file), QString::fromUtf8(target ? sqlite3_errmsg(target) : sqlite3_errstr(rc)));
        sqlite3_close(target);
        QFile::remove(file);
        return false;
    }
    if (sqlite3_close(target) != SQLITE_OK) {
        m_lastError = QCoreApplication::translate("bw::Store", "The backup file %1 could not be closed.").arg(QDir::toNativeSeparators(file));
        QFile::remove(file);
        return false;
    }
    m_lastKind = StoreError::None;
    return true;
}

} // namespace bw
