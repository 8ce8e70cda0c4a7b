#include "advisoryusage.h"

#include <QSqlQuery>

namespace bw {

namespace {
constexpr int kLockClass = 0x4277;
}

bool AdvisoryUsage::call(const char *function, quint32 slot)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1(?, ?)").arg(QLatin1String(function)));
    q.addBindValue(kLockClass);
    q.addBindValue(int(slot));
    return q.exec() && q.next() && q.value(0).toBool();
}

bool AdvisoryUsage::lockShared(quint32 slot) { return call("pg_try_advisory_lock_shared", slot); }
void AdvisoryUsage::unlockShared(quint32 slot) { call("pg_advisory_unlock_shared", slot); }
bool AdvisoryUsage::lockExclusive(quint32 slot) { return call("pg_try_advisory_lock", slot); }
void AdvisoryUsage::unlockExclusive(quint32 slot) { call("pg_advisory_unlock", slot); }

} // namespace bw
