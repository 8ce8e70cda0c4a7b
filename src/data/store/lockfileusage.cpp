/*
 * Locks single bytes of a lock file, byte n for slot n, and never waits: a conflict makes the call
 * fail at once. Shared and exclusive locks use separate descriptors, because a lock on the same
 * descriptor would be converted instead of refused. So a shared lock held here also blocks an
 * exclusive one on that slot.
 */
#include "lockfileusage.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace bw {

namespace {
int openLockFile(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}
} // namespace

LockFileUsage::LockFileUsage(const QString &path)
    : m_sharedFd(openLockFile(path)), m_exclusiveFd(openLockFile(path))
{
}

LockFileUsage::~LockFileUsage()
{
    if (m_sharedFd >= 0)
        ::close(m_sharedFd);
    if (m_exclusiveFd >= 0)
        ::close(m_exclusiveFd);
}

bool LockFileUsage::setLock(int fd, short type, quint32 slot)
{
    if (fd < 0)
        return false;
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(slot);
    lock.l_len = 1;
    // Open-file-description locks require l_pid to be 0; the call fails otherwise.
    lock.l_pid = 0;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool LockFileUsage::lockShared(quint32 slot) { return setLock(m_sharedFd, F_RDLCK, slot); }
void LockFileUsage::unlockShared(quint32 slot) { setLock(m_sharedFd, F_UNLCK, slot); }
bool LockFileUsage::lockExclusive(quint32 slot) { return setLock(m_exclusiveFd, F_WRLCK, slot); }
void LockFileUsage::unlockExclusive(quint32 slot) { setLock(m_exclusiveFd, F_UNLCK, slot); }

bool LockFileUsage::fileFree(const QString &path)
{
    // Without O_CREAT a file that does not exist counts as not free.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    // Length 0 from offset 0 covers the whole file, however long it grows.
    lock.l_len = 0;
    const bool free = ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
    ::close(fd);
    return free;
}

} // namespace bw
