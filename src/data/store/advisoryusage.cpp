/*
 * Asks PostgreSQL for advisory locks without waiting: each lock or unlock goes through call(),
 * which pairs the slot with the class that lockClass() derives from the current schema.
 */
#include "advisoryusage.h"

#include <QSqlQuery>

namespace bw {

namespace {
constexpr quint32 kLockClass = 0x4277;
}

int AdvisoryUsage::lockClass()
{
    // The class is kept once it is known. A failed query is not kept, so the next call asks again.
    if (m_classKnown)
        return m_class;
    QSqlQuery q(m_db);
    QString schema;
    if (q.exec(QStringLiteral("SELECT current_schema()")) && q.next())
        schema = q.value(0).toString();
    else
        return int(kLockClass); // the lock call itself reports the failure
    m_class = int(nameHash(schema, 2166136261u ^ kLockClass));
    m_classKnown = true;
    return m_class;
}

bool AdvisoryUsage::call(const char *function, quint32 slot)
{
    const int lockClass = this->lockClass();
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1(?, ?)").arg(QLatin1String(function)));
    q.addBindValue(lockClass);
    // The two-key functions take signed 32-bit keys. A slot above 2147483647 turns negative, the
    // same way for lock and unlock, so both still name one lock.
    q.addBindValue(int(slot));
    return q.exec() && q.next() && q.value(0).toBool();
}

bool AdvisoryUsage::lockShared(quint32 slot) { return call("pg_try_advisory_lock_shared", slot); }
void AdvisoryUsage::unlockShared(quint32 slot) { call("pg_advisory_unlock_shared", slot); }
bool AdvisoryUsage::lockExclusive(quint32 slot) { return call("pg_try_advisory_lock", slot); }
void AdvisoryUsage::unlockExclusive(quint32 slot) { call("pg_advisory_unlock", slot); }

} // namespace bw
