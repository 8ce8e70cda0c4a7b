/*
 * Counts the table locks of this process and asks the engine's backend only when the first shared
 * user comes, the last one goes, or exclusive use starts or ends. Names are lowered, looked up in
 * the two hashes and turned into slot numbers by slotOf(). Shared and exclusive use of one table
 * rule each other out inside the process before the backend is asked. Each successful acquire
 * needs its own release.
 */
#include "usagelocks.h"

#include "usagelockbackend.h"

#include "data/schema/schema.h"

namespace bw {

UsageLocks::UsageLocks(std::unique_ptr<UsageLockBackend> backend)
    : m_backend(std::move(backend))
{
}

// Defined here, where UsageLockBackend is a complete type, because the unique_ptr has to delete
// it.
UsageLocks::~UsageLocks() = default;

quint32 UsageLocks::slotOf(const QString &table)
{
    const QString name = table.trimmed().toLower();
    const auto &tables = Schema::brindle().tables();
    // Position plus one leaves slot 0 to the database as a whole. Copies agree on a slot only
    // while their schemas list the tables in the same order.
    for (int i = 0; i < tables.size(); ++i)
        if (tables[i].name == name)
            return quint32(i + 1);
    // Other tables: kept clear of the schema's slots.
    return 1024u + nameHash(name) % 1000000u;
}

bool UsageLocks::acquire(const QString &table)
{
    const QString name = table.toLower();
    if (m_exclusive.contains(name))
        return false;
    // The [] operator adds an entry of 0, which has to go again when the lock is refused.
    int &count = m_shared[name];
    if (count == 0 && !m_backend->lockShared(slotOf(name))) {
        m_shared.remove(name);
        return false;
    }
    ++count;
    return true;
}

void UsageLocks::release(const QString &table)
{
    const QString name = table.toLower();
    auto it = m_shared.find(name);
    if (it == m_shared.end())
        return;
    if (--*it == 0) {
        m_shared.erase(it);
        m_backend->unlockShared(slotOf(name));
    }
}

bool UsageLocks::acquireExclusive(const QString &table)
{
    const QString name = table.toLower();
    if (m_shared.value(name) > 0 || m_exclusive.contains(name))
        return false;
    if (!m_backend->lockExclusive(slotOf(name)))
        return false;
    m_exclusive.insert(name, 1);
    return true;
}

void UsageLocks::releaseExclusive(const QString &table)
{
    const QString name = table.toLower();
    if (m_exclusive.remove(name) > 0)
        m_backend->unlockExclusive(slotOf(name));
}

bool UsageLocks::holdDatabase()
{
    return m_backend->lockShared(DatabaseSlot);
}

bool UsageLocks::holdDatabaseExclusively()
{
    return m_backend->lockExclusive(DatabaseSlot);
}

void UsageLocks::releaseDatabaseExclusively()
{
    m_backend->unlockExclusive(DatabaseSlot);
}

bool UsageLocks::canUseExclusively(const QString &table)
{
    // The lock is taken and given back, so the answer holds for that moment only.
    if (!acquireExclusive(table))
        return false;
    releaseExclusive(table);
    return true;
}

} // namespace bw
