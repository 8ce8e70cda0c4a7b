#pragma once

#include "usagelockbackend.h"

#include <QSqlDatabase>

namespace bw {

// Usage locks as PostgreSQL session advisory locks, held by the store's
// connection: one object id per table, in a lock class of the studio's
// schema. Advisory locks count for the whole database, so two studios (or
// two test runs) in schemas of one database must not share a class.
class AdvisoryUsage : public UsageLockBackend {
public:
    explicit AdvisoryUsage(QSqlDatabase db) : m_db(std::move(db)) {}

    bool lockShared(quint32 slot) override;
    void unlockShared(quint32 slot) override;
    bool lockExclusive(quint32 slot) override;
    void unlockExclusive(quint32 slot) override;

private:
    bool call(const char *function, quint32 slot);
    int lockClass();
    QSqlDatabase m_db;
    int m_class = 0;
    bool m_classKnown = false;
};

} // namespace bw
