/*
 * Takes the exclusive lock on the database slot, in the lock file of the database's own directory,
 * for as long as the object lives.
 */
#include "exclusivedatabase.h"

#include "lockfileusage.h"
#include "storesettings.h"
#include "usagelocks.h"

#include <QDir>
#include <QFileInfo>

namespace bw {

ExclusiveDatabase::ExclusiveDatabase(const QString &databaseFile)
{
    const QString lockFile = QFileInfo(databaseFile).absoluteDir().filePath(QLatin1String(StoreSettings::UsageLockFile));
    m_lock = std::make_unique<LockFileUsage>(lockFile);
    m_held = m_lock->lockExclusive(UsageLocks::DatabaseSlot);
}

ExclusiveDatabase::~ExclusiveDatabase()
{
    // A lock that was refused is not released.
    if (m_held)
        m_lock->unlockExclusive(UsageLocks::DatabaseSlot);
}

} // namespace bw
