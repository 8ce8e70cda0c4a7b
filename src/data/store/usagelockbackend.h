#pragma once

#include <QString>

namespace bw {

// Engine-specific usage locks: every copy holds a shared lock on each table
// it has open; exclusive use takes the lock exclusively and fails at once
// while anyone else holds it.
// FNV-1a over the UTF-16 units of a name: lock slots and classes from names.
inline quint32 nameHash(const QString &name, quint32 hash = 2166136261u)
{
    for (const QChar c : name) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return hash;
}

class UsageLockBackend {
public:
    virtual ~UsageLockBackend() = default;
    virtual bool lockShared(quint32 slot) = 0;
    virtual void unlockShared(quint32 slot) = 0;
    virtual bool lockExclusive(quint32 slot) = 0;
    virtual void unlockExclusive(quint32 slot) = 0;
};

} // namespace bw
