#pragma once

#include "cachedrun.h"
#include "cellsink.h"
#include "dialect.h"
#include "rowbatch.h"
#include "storedrow.h"
#include "storesettings.h"
#include "usagelockbackend.h"
#include "usagelocks.h"

#include "data/schema/schema.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <memory>

namespace bw {

class IntegrityRules;

// The only code that writes SQL, always with bound parameters. Each table
// `t` of the schema is kept in `t_rows` with the identity `bw_rowid`, the row
// version `bw_rowver` and the deleted mark `bw_deleted`; the view `t` shows
// the live rows only, so that plain queries never see deleted rows.
class Store {
public:
    explicit Store(StoreSettings settings, const Schema &schema = Schema::brindle());
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // The store of the application: opened on first use from the shared
    // settings (the SQLite file of the data folder unless set otherwise).
    // nullptr when it cannot be opened; the failure went to the handler.
    static Store *shared();
    static void setSharedSettings(const StoreSettings &settings);
    static StoreSettings sharedSettings();
    static void closeShared();
    // A handle that cursors keep instead of the store: it comes back empty
    // once the store is gone, so that a cursor outliving it never touches it.
    std::weak_ptr<Store *> handle() const { return m_handle; }

    bool open(QString *error = nullptr);
    bool isOpen() const { return m_open; }
    void close();
    const StoreSettings &settings() const { return m_settings; }
    const Dialect &dialect() const { return *m_dialect; }
    const Schema &schema() const { return m_schema; }
    QSqlDatabase database() const { return m_db; }
    UsageLocks &usage() { return *m_usage; }
    QString lastError() const { return m_lastError; }
    StoreError lastErrorKind() const { return m_lastKind; }
    // The file found damaged by the last failure: the database file of an
    // SQLite store whose last error was a damaged database; empty otherwise.
    QString damagedFile() const;
    // The err:: number a store error is reported with: the one mapping.
    static int errorNumber(StoreError kind);
    int lastErrorNumber() const { return errorNumber(m_lastKind); }

    static QString rowsTable(const QString &table);

    // Tables.
    bool hasTable(const QString &table);
    QStringList tables();                                   // schema-style names
    QStringList storedFields(const QString &table);         // lower case, table order
    bool createTable(const TableDef &def);
    bool dropTable(const QString &table);
    bool renameTable(const QString &from, const QString &to, const TableDef &def);
    bool addField(const TableDef &def, const Field &field);
    bool hasIndexes(const QString &table);
    bool createIndexes(const TableDef &def);
    bool dropIndexes(const QString &table);
    // The description of a stored table: the schema's when it has one,
    // otherwise read from its columns.
    TableDef describe(const QString &table);

    // Rows.
    // Up to `limit` rows with an identity above `afterRowid`, deleted ones
    // included, in identity order (for reading a large table in pages).
    bool loadPage(const TableDef &def, qint64 afterRowid, int limit, const std::function<void(StoredRow &&)> &sink);
    bool readRow(const TableDef &def, qint64 rowid, StoredRow *row);
    // Every stored row of `def`, deleted ones included, in identity order,
    // handed to `sink` as cells: the columns "bw_rowid", "bw_rowver" and
    // "bw_deleted" (numbers), then the fields of `def`. `sinceVersion` > 0
    // reads only rows written after that version.
    bool loadCells(const TableDef &def, CellSink &sink, qint64 sinceVersion = 0);
    // Count of stored rows (deleted ones included) and the highest version.
    bool tableState(const QString &table, qint64 *count, qint64 *maxVersion);
    // Reads, compares and writes one row in one transaction. Without force a
    // row written by another copy since it was read is a conflict.
    WriteOutcome writeRow(const TableDef &def, RowWrite &row, bool force);
    // The live (not deleted) row whose `field` holds `value`, the first by
    // identity; false when there is none or the store failed (lastError()).
    bool readLiveRow(const TableDef &def, const QString &field, const QVariant &value, StoredRow *row);
    // Appends rows without buffering (generators, copies, default rows).
    bool insertRows(const TableDef &def, const QList<StoredRow> &rows, bool keepIdentity = false);
    bool insertRows(const TableDef &def, const RowBatch &rows, bool keepIdentity = false);
    // The same for rows whose values are in the stored form already
    // (dialect().toStorage of each), converted by the caller, e.g. while
    // the store takes the rows before.
    bool insertStoredRows(const TableDef &def, const QList<StoredRow> &rows);
    bool zap(const QString &table);
    // Physically removes deleted rows.
    bool pack(const QString &table);

    // Keys. The next automatic key of a table, reserved at once.
    qint64 reserveAutoKey(const TableDef &def);
    // The key table: the next key of `name` (upper case), 0 on failure.
    qint64 incrementKeyTable(const QString &name, bool *busy = nullptr);
    bool liveRowExists(const QString &table, const QString &field, const QVariant &value);

    // Queries: positional `?` parameters only; dates and date-times are
    // bound in their stored form. Each result column is typed by the
    // stored field it reads, as the engine tells it, or by the field of
    // its name in `declared`; a computed column by the field of its name
    // when that name has one type in the schema (give aggregates their
    // field's name), else by its values.
    QueryResult select(const QString &sql, const QVariantList &params = {}, const QList<Field> &declared = {});
    // SQLite: the whole database as this connection sees it (inside an open
    // read transaction, that snapshot) written into the new file `file` by
    // the engine's online backup. False with lastError() otherwise.
    bool backupInto(const QString &file);
    // The rows handed to `sink` value by value in packed form, each made
    // canonical for the field the sink asks it for: how every cursor is
    // filled. The result holds the columns, no rows.
    QueryResult selectCells(const QString &sql, const QVariantList &params, CellSink &sink,
                            const QList<Field> &declared = {});
    bool execute(const QString &sql, const QVariantList &params = {});
    // Runs `work` as one write transaction: every row committed meanwhile is
    // stored, or none is. The row writes inside keep their own steps (each
    // one a savepoint), so a conflict resolved there still works. False when
    // `work` returned false or the commit failed; then nothing is stored.
    bool transaction(const std::function<bool()> &work);
    bool inTransaction() const { return m_outer; }

private:
    friend class IntegrityRules;
    bool exec(QSqlQuery &q, const QString &sql, const QVariantList &params);
    // Runs a statement with values, prepared once per connection and kept;
    // false (as bool) with the error noted when it fails.
    CachedRun run(const QString &sql, const QVariantList &params);
    void forgetStatements();
    // Queries read through the driver, each row handed to `row` in one
    // reused buffer (`head` has the columns).
    using RowSink = std::function<void(const QueryResult &head, const QVariantList &row)>;
    QueryResult readEach(const QString &sql, const QVariantList &params, const QList<Field> &declared,
                         const RowSink &sink, Stamps stamps);
    QueryResult readCells(const QString &sql, const QVariantList &params, const QList<Field> &declared,
                          CellSink &sink);
    // The type of a result column (see select()).
    ResultColumn typed(const ColumnOrigin &origin, const QList<Field> &declared) const;
    // Parameters as they are bound: dates and date-times in stored form.
    QVariantList bound(const QVariantList &params) const;
    // 1 written, 0 the row was written by someone since it was read (or has
    // no version counter yet), -1 the store failed.
    int guardedUpdate(const TableDef &def, const RowWrite &row, qint64 *version);
    bool beginWrite();
    // The INSERT of insertRows inside its transaction: `insert` up to its
    // VALUES, and `values` the parameters of one row.
    bool insertEach(const TableDef &def, const QString &insert, const QString &values, const RowBatch &rows,
                    qint64 version, bool keepIdentity);
    bool commitWrite();
    bool removeStoredRows(const QString &table, const QString &where);
    void rollbackWrite();
    qint64 nextVersion(const QString &table);
    bool createView(const TableDef &def);
    QString selectList(const TableDef &def) const;
    // The one decoding of a stored row: a query of selectList()'s columns
    // on its current row.
    void decodeRow(const QSqlQuery &q, const TableDef &def, StoredRow *row) const;
    bool readRows(QSqlQuery &q, const TableDef &def, const std::function<void(StoredRow &&)> &sink);
    void fail(const QSqlError &error);
    WriteOutcome writeRowOnce(const TableDef &def, RowWrite &row, bool force);
    QString validate(const TableDef &def, const RowWrite &row) const;

    StoreSettings m_settings;
    const Schema &m_schema;
    std::unique_ptr<Dialect> m_dialect;
    std::unique_ptr<UsageLocks> m_usage;
    QSqlDatabase m_db;
    QString m_connection;
    bool m_open = false;
    QString m_lastError;
    StoreError m_lastKind = StoreError::None;
    QStringList m_tableCache;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    // Failed statements, let go once the transaction they failed in ended
    // (PostgreSQL refuses to free them inside an aborted one).
    QList<std::shared_ptr<QSqlQuery>> m_retired;
    std::unique_ptr<IntegrityRules> m_rules;
    int m_serial = 0;
    // An open transaction of transaction(): the row writes inside it are
    // savepoints, `m_savepoints` of them open now.
    bool m_outer = false;
    int m_savepoints = 0;
    std::shared_ptr<Store *> m_handle;
};

} // namespace bw
