#pragma once

#include "dialect.h"

namespace bw {

// PostgreSQL for a studio whose machines share one server: exact numeric
// amounts, real dates and booleans, advisory locks for exclusive use.
class PgDialect : public Dialect {
public:
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    QString beginWrite() const override { return QStringLiteral("BEGIN"); }
    // One lock per schema, apart from the two-key usage locks.
    QString tableSetLock() const override
    {
        return QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(current_schema() || '.bw_tables'))");
    }
    QString forUpdate() const override { return QStringLiteral(" FOR UPDATE"); }
    bool storesTypedColumns() const override { return true; }
    QString rowIdColumn() const override { return QStringLiteral("\"bw_rowid\" BIGSERIAL PRIMARY KEY"); }
    QString columnType(const Field &field) const override;
    QString blankLiteral(const Field &field) const override;
    QString guardedUpdate(const QString &rowsTable, const QString &assignments) const override;
    QString nullSafeEquals(const QString &a, const QString &b) const override;
    QVariant toStorage(const Field &field, const QVariant &value) const override;
    QVariant canonicalToStorage(const Field &field, const QVariant &canonical) const override;
    QVariant fromStorage(const Field &field, const QVariant &stored) const override;
    QString listTablesSql() const override;
    QString listIndexesSql() const override;
    QString renameTableSql(const QString &from, const QString &to) const override;
    bool configure(QSqlDatabase &db, const StoreSettings &settings, QString *error) const override;
    void prepare(QSqlDatabase &db, const StoreSettings &settings) const override;
    StoreError classify(const QSqlError &error) const override;
    std::unique_ptr<UsageLockBackend> usageLocks(QSqlDatabase &db, const StoreSettings &settings) const override;
};

} // namespace bw
