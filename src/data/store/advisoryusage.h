#pragma once

#include "usagelockbackend.h"

#include <QSqlDatabase>

namespace bw {

// Usage locks as PostgreSQL session advisory locks (class 0x4277, one object
// id per table), held by the store's connection.
class AdvisoryUsage : public UsageLockBackend {
public:
    explicit AdvisoryUsage(QSqlDatabase db) : m_db(std::move(db)) {}

    bool lockShared(quint32 slot) override;
    void unlockShared(quint32 slot) override;
    bool lockExclusive(quint32 slot) override;
    void unlockExclusive(quint32 slot) override;

private:
    bool call(const char *function, quint32 slot);
    QSqlDatabase m_db;
};

} // namespace bw
