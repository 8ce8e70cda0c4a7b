#pragma once

#include "dialect.h"

namespace bw {

// SQLite: one file in the data folder. Amounts are kept as integers of minor
// units (exact); dates as ISO text; WAL on local disks, the rollback journal
// on network file systems, where WAL's shared memory does not work.
class SqliteDialect : public Dialect {
public:
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QString beginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString forUpdate() const override { return QString(); }
    // Dates are text and amounts integers of minor units.
    bool storesTypedColumns() const override { return false; }
    QString rowIdColumn() const override { return QStringLiteral("\"bw_rowid\" INTEGER PRIMARY KEY"); }
    QString columnType(const Field &field) const override;
    QString blankLiteral(const Field &field) const override;
    QString nullSafeEquals(const QString &a, const QString &b) const override;
    QVariant toStorage(const Field &field, const QVariant &value) const override;
    QVariant canonicalToStorage(const Field &field, const QVariant &canonical) const override;
    QVariant fromStorage(const Field &field, const QVariant &stored) const override;
    QVariant stampFromStorage(const Field &field, const QVariant &stored) const override;
    QString listTablesSql() const override;
    QString listIndexesSql() const override;
    QString renameTableSql(const QString &from, const QString &to) const override;
    bool configure(QSqlDatabase &db, const StoreSettings &settings, QString *error) const override;
    void prepare(QSqlDatabase &db, const StoreSettings &settings) const override;
    StoreError classify(const QSqlError &error) const override;
    std::unique_ptr<UsageLockBackend> usageLocks(QSqlDatabase &db, const StoreSettings &settings) const override;

    // Whether the folder lies on a network file system (statfs magic).
    static bool onNetworkFileSystem(const QString &folder);
};

} // namespace bw
