#pragma once

#include <QString>

namespace bw {

// Engine-specific usage locks: every copy holds a shared lock on each table
// it has open; exclusive use takes the lock exclusively and fails at once
// while anyone else holds it.
class UsageLockBackend {
public:
    virtual ~UsageLockBackend() = default;
    virtual bool lockShared(quint32 slot) = 0;
    virtual void unlockShared(quint32 slot) = 0;
    virtual bool lockExclusive(quint32 slot) = 0;
    virtual void unlockExclusive(quint32 slot) = 0;
};

} // namespace bw
