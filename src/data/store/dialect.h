#pragma once

#include "data/schema/field.h"

#include <QSqlError>
#include <QString>
#include <QVariant>

#include <memory>

class QSqlDatabase;

namespace bw {

class UsageLockBackend;
struct StoreSettings;

// What a store failure means to the layer above.
enum class StoreError { None, Busy, Corrupt, ReadOnly, Constraint, Other };

// The differences between database engines, one subclass per engine. The
// store asks the dialect instead of testing which driver it runs on.
class Dialect {
public:
    virtual ~Dialect() = default;

    virtual QString driverName() const = 0;
    // Starts a transaction that takes the write lock at once.
    virtual QString beginWrite() const = 0;
    // A statement that, inside a write transaction, makes other copies
    // changing the set of tables wait until it ends; empty when the write
    // transaction itself does that.
    virtual QString tableSetLock() const { return QString(); }
    // Appended to a SELECT that must lock the rows it reads.
    virtual QString forUpdate() const = 0;
    virtual QString rowIdColumn() const = 0;
    virtual QString columnType(const Field &field) const = 0;
    virtual QString blankLiteral(const Field &field) const = 0;
    // One statement that locks the row whose identity and version are still
    // the ones read, takes the table's next row version and writes it, with
    // `assignments` (", f = ?" each), to the row; it returns the new version
    // as its one row, and no row when the row was written since. Row first,
    // counter second, as in the store's full path, so that the two never
    // wait for each other. Parameters: identity, version read, table name,
    // the assignments' values. Empty when the engine cannot change two
    // tables in one statement: the store then takes the same steps in one
    // write transaction.
    virtual QString guardedUpdate(const QString &rowsTable, const QString &assignments) const;
    // a equals b, nulls included.
    virtual QString nullSafeEquals(const QString &a, const QString &b) const = 0;

    // Whether the engine stores each kind of field in a column type of its
    // own (a date as a date, an amount as a number with decimals), so that
    // the driver's type of a computed column tells which field it can be.
    virtual bool storesTypedColumns() const = 0;

    // Values as they are bound and as they come back.
    virtual QVariant toStorage(const Field &field, const QVariant &value) const = 0;
    // The same for a value that is canonical for the field already (as
    // fieldvalue::normalize gives it): it is not made canonical again.
    virtual QVariant canonicalToStorage(const Field &field, const QVariant &canonical) const = 0;
    virtual QVariant fromStorage(const Field &field, const QVariant &stored) const = 0;
    // A stored date-time as its stamp number (qint64, fieldvalue::kNoStamp
    // when empty).
    virtual QVariant stampFromStorage(const Field &field, const QVariant &stored) const;

    // Names of the base tables of the database.
    virtual QString listTablesSql() const = 0;
    virtual QString listIndexesSql() const = 0; // one bound table name; rows: index name
    virtual QString renameTableSql(const QString &from, const QString &to) const = 0;

    // Connection set-up after open (journal mode, timeouts).
    virtual bool configure(QSqlDatabase &db, const StoreSettings &settings, QString *error) const = 0;
    // Connection options and names before open.
    virtual void prepare(QSqlDatabase &db, const StoreSettings &settings) const = 0;
    virtual StoreError classify(const QSqlError &error) const = 0;

    virtual std::unique_ptr<UsageLockBackend> usageLocks(QSqlDatabase &db,
                                                         const StoreSettings &settings) const = 0;

    static std::unique_ptr<Dialect> create(const StoreSettings &settings);

    static QString quoted(const QString &identifier);
};

} // namespace bw
