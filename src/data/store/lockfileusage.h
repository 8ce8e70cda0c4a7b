#pragma once

#include "usagelockbackend.h"

namespace bw {

// Usage locks as byte-range locks on a lock file beside the database, one
// byte per table. Open-file-description locks conflict between processes and
// between descriptors of one process, and closing one descriptor does not
// drop the others' locks.
class LockFileUsage : public UsageLockBackend {
public:
    explicit LockFileUsage(const QString &path);
    ~LockFileUsage() override;
    LockFileUsage(const LockFileUsage &) = delete;
    LockFileUsage &operator=(const LockFileUsage &) = delete;

    bool lockShared(quint32 slot) override;
    void unlockShared(quint32 slot) override;
    bool lockExclusive(quint32 slot) override;
    void unlockExclusive(quint32 slot) override;

    // Whether an outside file can be used exclusively right now: no other
    // descriptor holds a lock on it.
    static bool fileFree(const QString &path);

private:
    bool setLock(int fd, short type, quint32 slot);
    int m_sharedFd = -1;
    int m_exclusiveFd = -1;
};

} // namespace bw
