#pragma once

#include <QHash>
#include <QString>

#include <memory>

namespace bw {

class UsageLockBackend;

// The usage locks of this process on the tables of one store, counted per
// table so that several data sessions may have one table open.
class UsageLocks {
public:
    explicit UsageLocks(std::unique_ptr<UsageLockBackend> backend);
    ~UsageLocks();

    // Shared use; false when another copy uses the table exclusively.
    bool acquire(const QString &table);
    void release(const QString &table);
    // Exclusive use; false at once while anyone else (another copy, or
    // another data session of this one) has the table open.
    bool acquireExclusive(const QString &table);
    void releaseExclusive(const QString &table);
    bool canUseExclusively(const QString &table);
    // The database as a whole, held in shared use by every copy that has
    // it open (taken when the store opens, gone when it closes); false
    // while another copy holds it exclusively.
    bool holdDatabase();
    // The database as a whole exclusively (a restore): false at once while
    // another copy has it open. On PostgreSQL this copy's own shared hold
    // does not stand in the way; an SQLite file is held so through
    // ExclusiveDatabase, with this copy's store closed.
    bool holdDatabaseExclusively();
    void releaseDatabaseExclusively();
    // The lock slot of the database as a whole; tables have slots from 1.
    static constexpr quint32 DatabaseSlot = 0;

    static quint32 slotOf(const QString &table);

private:
    std::unique_ptr<UsageLockBackend> m_backend;
    QHash<QString, int> m_shared;
    QHash<QString, int> m_exclusive;
};

} // namespace bw
