#include "store.h"

#include "integrityrules.h"
#include "sqlitecellreader.h"

#include "data/core/failure.h"
#include "data/values/fieldvalue.h"
#include "data/values/localzone.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

namespace bw {

namespace {
QAtomicInteger<int> g_connectionSerial;

struct SharedStore {
    StoreSettings settings;
    bool settingsGiven = false;
    std::unique_ptr<Store> store;
};

QHash<const Store *, int> &liveStores()
{
    // Never destroyed: stores held by other statics end after it.
    static auto *instance = new QHash<const Store *, int>;
    return *instance;
}

SharedStore &sharedState()
{
    static SharedStore instance;
    return instance;
}

const QString kRowId = QStringLiteral("bw_rowid");
const QString kVersion = QStringLiteral("bw_rowver");
const QString kDeleted = QStringLiteral("bw_deleted");
constexpr int kBusyAttempts = 3;
constexpr int kMaxStatements = 256;
} // namespace

Store::Store(StoreSettings settings, const Schema &schema)
    : m_settings(std::move(settings)), m_schema(schema), m_dialect(Dialect::create(m_settings)),
      m_rules(std::make_unique<IntegrityRules>(*this))
{
    m_serial = g_connectionSerial.fetchAndAddRelaxed(1) + 1;
    m_connection = QStringLiteral("bw-store-%1").arg(m_serial);
    liveStores().insert(this, m_serial);
}

Store::~Store()
{
    liveStores().remove(this);
    close();
}

bool Store::alive(const Store *store, int serial)
{
    return store && liveStores().value(store, 0) == serial;
}

Store *Store::shared()
{
    SharedStore &state = sharedState();
    if (state.store && state.store->isOpen())
        return state.store.get();
    StoreSettings settings = state.settingsGiven ? state.settings : StoreSettings();
    auto store = std::make_unique<Store>(settings);
    QString error;
    if (!store->open(&error)) {
        Failure f;
        f.number = store->lastErrorKind() == StoreError::Corrupt ? err::TableCorrupted : err::TableNotAccessible;
        f.message = QStringLiteral("The database %1 could not be opened: %2").arg(settings.describe(), error);
        f.procedure = QStringLiteral("Store::shared");
        failure::report(f);
        return nullptr;
    }
    state.store = std::move(store);
    // Closed with the application, while Qt's database registry still exists.
    static bool routineAdded = false;
    if (!routineAdded && QCoreApplication::instance()) {
        qAddPostRoutine(&Store::closeShared);
        routineAdded = true;
    }
    return state.store.get();
}

void Store::setSharedSettings(const StoreSettings &settings)
{
    closeShared();
    sharedState().settings = settings;
    sharedState().settingsGiven = true;
}

StoreSettings Store::sharedSettings()
{
    return sharedState().settingsGiven ? sharedState().settings : StoreSettings();
}

void Store::closeShared()
{
    sharedState().store.reset();
}

QString Store::rowsTable(const QString &table)
{
    return table.trimmed().toLower() + QStringLiteral("_rows");
}

bool Store::open(QString *error)
{
    if (m_open)
        return true;
    pinLocalZone();
    if (m_settings.backend == StoreSettings::Backend::SQLite) {
        const QFileInfo file(m_settings.databaseFile());
        if (!file.absoluteDir().exists()) {
            m_lastError = QStringLiteral("The data folder %1 does not exist.")
                              .arg(QDir::toNativeSeparators(file.absolutePath()));
            m_lastKind = StoreError::Other;
            if (error)
                *error = m_lastError;
            return false;
        }
    }
    m_db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connection);
    m_dialect->prepare(m_db, m_settings);
    QString problem;
    bool ok = m_db.open();
    if (!ok) {
        problem = m_db.lastError().text();
        m_lastKind = m_dialect->classify(m_db.lastError());
    } else if (!m_dialect->configure(m_db, m_settings, &problem)) {
        ok = false;
        m_lastKind = problem.contains(QLatin1String("not a database"), Qt::CaseInsensitive)
                || problem.contains(QLatin1String("malformed"), Qt::CaseInsensitive)
            ? StoreError::Corrupt
            : StoreError::Other;
    }
    if (ok) {
        QSqlQuery q(m_db);
        const bool writable = m_settings.backend != StoreSettings::Backend::SQLite
            || !QFileInfo::exists(m_settings.databaseFile()) || QFileInfo(m_settings.databaseFile()).isWritable();
        if (writable) {
            // Two copies opening a new database at once: the server lets only
            // one create the table, the other finds it on the next try.
            QElapsedTimer waited;
            waited.start();
            for (;;) {
                ok = exec(q, QStringLiteral("CREATE TABLE IF NOT EXISTS bw_versions (table_name TEXT PRIMARY KEY, "
                                            "version BIGINT NOT NULL DEFAULT 0)"), {})
                    && exec(q, QStringLiteral("CREATE TABLE IF NOT EXISTS bw_autokeys (table_name TEXT PRIMARY KEY, "
                                              "last_key BIGINT NOT NULL DEFAULT 0)"), {});
                if (ok || (m_lastKind != StoreError::Constraint && m_lastKind != StoreError::Busy)
                    || waited.elapsed() > m_settings.busyTimeoutMs)
                    break;
                QThread::msleep(20);
            }
            if (!ok)
                problem = m_lastError;
        }
    }
    if (!ok) {
        m_lastError = problem;
        if (error)
            *error = problem;
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        return false;
    }
    m_usage = std::make_unique<UsageLocks>(m_dialect->usageLocks(m_db, m_settings));
    m_open = true;
    return true;
}

void Store::close()
{
    if (!m_open && !m_db.isValid())
        return;
    m_usage.reset();
    forgetStatements();
    if (m_db.isValid())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    m_open = false;
    m_tableCache.clear();
}

void Store::fail(const QSqlError &error)
{
    m_lastError = error.text();
    m_lastKind = m_dialect->classify(error);
}

bool Store::exec(QSqlQuery &q, const QString &sql, const QVariantList &params)
{
    // Statements without values run directly: PostgreSQL cannot prepare DDL.
    if (params.isEmpty()) {
        if (q.exec(sql))
            return true;
        fail(q.lastError());
        return false;
    }
    if (!q.prepare(sql)) {
        fail(q.lastError());
        return false;
    }
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        fail(q.lastError());
        return false;
    }
    return true;
}

CachedRun Store::run(const QString &sql, const QVariantList &params)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        // Updates differ by the fields they change: keep the cache bounded.
        if (m_statements.size() >= kMaxStatements) {
            m_retired << m_statements.values();
            m_statements.clear();
        }
        auto q = std::make_shared<QSqlQuery>(m_db);
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            fail(q->lastError());
            return CachedRun(nullptr);
        }
        it = m_statements.insert(sql, q);
    }
    QSqlQuery *q = it->get();
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, params[i]);
    if (!q->exec()) {
        fail(q->lastError());
        // Prepared again next time: the table may have changed under it.
        m_retired << it.value();
        m_statements.erase(it);
        return CachedRun(nullptr);
    }
    return CachedRun(q);
}

void Store::forgetStatements()
{
    m_statements.clear();
    m_retired.clear();
}

bool Store::execute(const QString &sql, const QVariantList &params)
{
    forgetStatements();
    QSqlQuery q(m_db);
    const bool ok = exec(q, sql, params);
    m_tableCache.clear();
    return ok;
}

bool Store::beginWrite()
{
    QSqlQuery q(m_db);
    for (int attempt = 0; attempt < kBusyAttempts; ++attempt) {
        if (q.exec(m_dialect->beginWrite()))
            return true;
        fail(q.lastError());
        if (m_lastKind != StoreError::Busy)
            return false;
    }
    return false;
}

bool Store::commitWrite()
{
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("COMMIT"))) {
        m_retired.clear();
        return true;
    }
    fail(q.lastError());
    rollbackWrite();
    return false;
}

void Store::rollbackWrite()
{
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("ROLLBACK"));
    m_retired.clear();
}

QStringList Store::tables()
{
    if (m_tableCache.isEmpty()) {
        QSqlQuery q(m_db);
        if (exec(q, m_dialect->listTablesSql(), {})) {
            while (q.next()) {
                const QString name = q.value(0).toString().toLower();
                if (name.endsWith(QLatin1String("_rows")))
                    m_tableCache << name.chopped(5);
            }
        }
    }
    return m_tableCache;
}

bool Store::hasTable(const QString &table)
{
    return tables().contains(table.trimmed().toLower());
}

QStringList Store::storedFields(const QString &table)
{
    QStringList result;
    const QSqlRecord record = m_db.record(rowsTable(table));
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i).toLower();
        if (!name.startsWith(QLatin1String("bw_")))
            result << name;
    }
    return result;
}

TableDef Store::describe(const QString &table)
{
    if (const TableDef *def = m_schema.table(table))
        return *def;
    TableDef def;
    def.name = table.trimmed().toLower();
    const QSqlRecord record = m_db.record(rowsTable(table));
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i).toLower();
        if (name.startsWith(QLatin1String("bw_")))
            continue;
        Field f;
        f.name = name;
        const Field *known = m_schema.anyField(name);
        if (known) {
            f = *known;
            f.autoKey = false;
        } else {
            switch (record.field(i).metaType().id()) {
            case QMetaType::Int:
            case QMetaType::LongLong: f.type = FieldType::Integer; break;
            case QMetaType::Bool: f.type = FieldType::Logical; break;
            case QMetaType::QDate: f.type = FieldType::Date; break;
            case QMetaType::QDateTime: f.type = FieldType::DateTime; break;
            default: f.type = FieldType::Memo; break;
            }
        }
        def.fields << f;
    }
    return def;
}

bool Store::createView(const TableDef &def)
{
    QSqlQuery q(m_db);
    QStringList columns;
    const QStringList stored = storedFields(def.name);
    for (const Field &f : def.fields)
        if (stored.contains(f.name))
            columns << Dialect::quoted(f.name);
    if (columns.isEmpty())
        return true;
    return exec(q, QStringLiteral("DROP VIEW IF EXISTS %1").arg(Dialect::quoted(def.name)), {})
        && exec(q, QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3 WHERE bw_deleted = 0")
                       .arg(Dialect::quoted(def.name), columns.join(QStringLiteral(", ")),
                            Dialect::quoted(rowsTable(def.name))),
                {});
}

bool Store::createTable(const TableDef &def)
{
    if (hasTable(def.name))
        return createView(def);
    QStringList columns{m_dialect->rowIdColumn(), QStringLiteral("bw_rowver BIGINT NOT NULL DEFAULT 0"),
                        QStringLiteral("bw_deleted SMALLINT NOT NULL DEFAULT 0")};
    for (const Field &f : def.fields)
        columns << Dialect::quoted(f.name) + QLatin1Char(' ') + m_dialect->columnType(f);
    if (!beginWrite())
        return false;
    forgetStatements();
    QSqlQuery q(m_db);
    bool ok = exec(q, QStringLiteral("CREATE TABLE %1 (%2)")
                          .arg(Dialect::quoted(rowsTable(def.name)), columns.join(QStringLiteral(", "))),
                   {})
        && exec(q, QStringLiteral("CREATE INDEX %1 ON %2 (bw_rowver)")
                       .arg(Dialect::quoted(def.name + QStringLiteral("__rowver")),
                            Dialect::quoted(rowsTable(def.name))),
                {})
        && exec(q, QStringLiteral("DELETE FROM bw_versions WHERE table_name = ?"), {def.name})
        && exec(q, QStringLiteral("INSERT INTO bw_versions (table_name, version) VALUES (?, 0)"), {def.name});
    m_tableCache.clear();
    ok = ok && createView(def) && createIndexes(def);
    if (!ok) {
        rollbackWrite();
        m_tableCache.clear();
        return false;
    }
    m_tableCache.clear();
    return commitWrite();
}

bool Store::dropTable(const QString &table)
{
    forgetStatements();
    QSqlQuery q(m_db);
    const bool ok = exec(q, QStringLiteral("DROP VIEW IF EXISTS %1").arg(Dialect::quoted(table)), {})
        && exec(q, QStringLiteral("DROP TABLE IF EXISTS %1").arg(Dialect::quoted(rowsTable(table))), {});
    m_tableCache.clear();
    return ok;
}

bool Store::renameTable(const QString &from, const QString &to, const TableDef &def)
{
    forgetStatements();
    QSqlQuery q(m_db);
    const bool ok = dropIndexes(from)
        && exec(q, QStringLiteral("DROP VIEW IF EXISTS %1").arg(Dialect::quoted(from)), {})
        && exec(q, m_dialect->renameTableSql(rowsTable(from), rowsTable(to)), {})
        && exec(q, QStringLiteral("DELETE FROM bw_versions WHERE table_name = ?"), {to.toLower()})
        && exec(q, QStringLiteral("INSERT INTO bw_versions (table_name, version) VALUES (?, 0)"), {to.toLower()});
    m_tableCache.clear();
    return ok && createView(def);
}

bool Store::addField(const TableDef &def, const Field &field)
{
    forgetStatements();
    QSqlQuery q(m_db);
    const bool ok = exec(q, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                .arg(Dialect::quoted(rowsTable(def.name)), Dialect::quoted(field.name),
                                     m_dialect->columnType(field)),
                         {});
    return ok && createView(def);
}

bool Store::hasIndexes(const QString &table)
{
    QSqlQuery q(m_db);
    if (!exec(q, m_dialect->listIndexesSql(), {rowsTable(table)}))
        return false;
    const QString prefix = table.toLower() + QStringLiteral("__");
    while (q.next()) {
        const QString name = q.value(0).toString().toLower();
        if (name.startsWith(prefix) && name != prefix + QStringLiteral("rowver"))
            return true;
    }
    return false;
}

bool Store::createIndexes(const TableDef &def)
{
    QSqlQuery q(m_db);
    const QString rows = Dialect::quoted(rowsTable(def.name));
    QStringList covered;
    for (const Tag &tag : def.tags) {
        QStringList parts;
        for (const KeyPart &p : tag.parts)
            parts << Dialect::quoted(p.field);
        covered << tag.parts.value(0).field;
        const bool unique = tag.type == TagType::Candidate;
        if (!exec(q, QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                         .arg(unique ? QStringLiteral("UNIQUE ") : QString(),
                              Dialect::quoted(def.name + QStringLiteral("__") + tag.name), rows,
                              parts.join(QStringLiteral(", "))),
                     {}))
            return false;
    }
    // Links are looked up by every integrity check.
    for (const Relation &r : m_schema.parentRelations(def.name)) {
        if (covered.contains(r.childField) || def.fieldIndex(r.childField) < 0)
            continue;
        covered << r.childField;
        if (!exec(q, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                         .arg(Dialect::quoted(def.name + QStringLiteral("__link_") + r.childField), rows,
                              Dialect::quoted(r.childField)),
                     {}))
            return false;
    }
    return true;
}

bool Store::dropIndexes(const QString &table)
{
    QSqlQuery q(m_db);
    if (!exec(q, m_dialect->listIndexesSql(), {rowsTable(table)}))
        return false;
    QStringList names;
    const QString prefix = table.toLower() + QStringLiteral("__");
    while (q.next()) {
        const QString name = q.value(0).toString().toLower();
        if (name.startsWith(prefix) && name != prefix + QStringLiteral("rowver"))
            names << name;
    }
    for (const QString &name : names)
        if (!exec(q, QStringLiteral("DROP INDEX IF EXISTS %1").arg(Dialect::quoted(name)), {}))
            return false;
    return true;
}

QString Store::selectList(const TableDef &def) const
{
    QStringList columns{kRowId, kVersion, kDeleted};
    for (const Field &f : def.fields)
        columns << Dialect::quoted(f.name);
    return columns.join(QStringLiteral(", "));
}

bool Store::readRows(QSqlQuery &q, const TableDef &def, const std::function<void(StoredRow &&)> &sink,
                     Stamps stamps)
{
    const int n = int(def.fields.size());
    std::vector<bool> asNumber(size_t(n), false);
    for (int i = 0; i < n; ++i)
        asNumber[size_t(i)] = stamps == Stamps::AsNumbers && def.fields[i].type == FieldType::DateTime;
    StoredRow row;
    while (q.next()) {
        row.rowid = q.value(0).toLongLong();
        row.version = q.value(1).toLongLong();
        row.deleted = q.value(2).toInt() != 0;
        // One list serves every row unless the sink takes it over.
        row.values.resize(n);
        for (int i = 0; i < n; ++i)
            row.values[i] = asNumber[size_t(i)] ? m_dialect->stampFromStorage(def.fields[i], q.value(3 + i))
                                                : m_dialect->fromStorage(def.fields[i], q.value(3 + i));
        sink(std::move(row));
    }
    if (q.lastError().type() != QSqlError::NoError) {
        fail(q.lastError());
        return false;
    }
    return true;
}

bool Store::loadRows(const TableDef &def, qint64 sinceVersion, const std::function<void(StoredRow &&)> &sink,
                     Stamps stamps)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const QString where = sinceVersion > 0 ? QStringLiteral(" WHERE bw_rowver > ?") : QString();
    if (!exec(q, QStringLiteral("SELECT %1 FROM %2%3 ORDER BY bw_rowid")
                     .arg(selectList(def), Dialect::quoted(rowsTable(def.name)), where),
              sinceVersion > 0 ? QVariantList{sinceVersion} : QVariantList{}))
        return false;
    return readRows(q, def, sink, stamps);
}

bool Store::loadPage(const TableDef &def, qint64 afterRowid, int limit, const std::function<void(StoredRow &&)> &sink)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!exec(q, QStringLiteral("SELECT %1 FROM %2 WHERE bw_rowid > ? ORDER BY bw_rowid LIMIT %3")
                     .arg(selectList(def), Dialect::quoted(rowsTable(def.name)))
                     .arg(qMax(limit, 1)),
              {afterRowid}))
        return false;
    return readRows(q, def, sink);
}

bool Store::readRow(const TableDef &def, qint64 rowid, StoredRow *row)
{
    const CachedRun q = run(QStringLiteral("SELECT %1 FROM %2 WHERE bw_rowid = ?")
                                .arg(selectList(def), Dialect::quoted(rowsTable(def.name))),
                            {rowid});
    if (!q || !q->next())
        return false;
    row->rowid = q->value(0).toLongLong();
    row->version = q->value(1).toLongLong();
    row->deleted = q->value(2).toInt() != 0;
    row->values.clear();
    for (int i = 0; i < def.fields.size(); ++i)
        row->values.append(m_dialect->fromStorage(def.fields[i], q->value(3 + i)));
    return true;
}

bool Store::tableState(const QString &table, qint64 *count, qint64 *maxVersion)
{
    QSqlQuery q(m_db);
    if (!exec(q, QStringLiteral("SELECT count(*), coalesce(max(bw_rowver), 0) FROM %1")
                     .arg(Dialect::quoted(rowsTable(table))),
              {})
        || !q.next())
        return false;
    *count = q.value(0).toLongLong();
    *maxVersion = q.value(1).toLongLong();
    return true;
}

qint64 Store::nextVersion(const QString &table)
{
    const QString name = table.toLower();
    {
        const CachedRun q = run(
            QStringLiteral("UPDATE bw_versions SET version = version + 1 WHERE table_name = ? RETURNING version"), {name});
        if (q && q->next())
            return q->value(0).toLongLong();
        if (!q)
            return 0;
    }
    // A table created by an older copy has no counter yet.
    qint64 count = 0, maxVersion = 0;
    if (!tableState(name, &count, &maxVersion))
        return 0;
    if (!run(QStringLiteral("INSERT INTO bw_versions (table_name, version) VALUES (?, ?)"), {name, maxVersion + 1}))
        return 0;
    return maxVersion + 1;
}

QString Store::validate(const TableDef &def, const RowWrite &row) const
{
    for (int i = 0; i < def.fields.size(); ++i) {
        const Field &f = def.fields[i];
        if (f.type == FieldType::Text && f.width > 0 && row.values.value(i).toString().size() > f.width)
            return QStringLiteral("The value of %1.%2 is longer than %3 characters.")
                .arg(def.name.toUpper(), f.name.toUpper())
                .arg(f.width);
    }
    return QString();
}

WriteOutcome Store::writeRow(const TableDef &def, RowWrite &row, bool force)
{
    WriteOutcome outcome;
    for (int attempt = 0; attempt < kBusyAttempts; ++attempt) {
        outcome = writeRowOnce(def, row, force);
        if (outcome.status != WriteStatus::Busy)
            break;
        QThread::msleep(50);
    }
    return outcome;
}

int Store::guardedUpdate(const TableDef &def, const RowWrite &row, qint64 *version)
{
    const QString rows = Dialect::quoted(rowsTable(def.name));
    QString assignments;
    QVariantList values;
    for (int i = 0; i < def.fields.size(); ++i) {
        if (!row.changed.value(i))
            continue;
        assignments += QStringLiteral(", ") + Dialect::quoted(def.fields[i].name) + QStringLiteral(" = ?");
        values << m_dialect->toStorage(def.fields[i], row.values.value(i));
    }
    const QString oneStatement = m_dialect->guardedUpdate(rows, assignments);
    if (!oneStatement.isEmpty()) {
        const CachedRun q = run(oneStatement, QVariantList{row.rowid, row.readVersion, def.name} + values);
        if (!q)
            return -1;
        if (!q->next())
            return 0;
        *version = q->value(0).toLongLong();
        return 1;
    }
    if (!beginWrite())
        return -1;
    *version = nextVersion(def.name);
    if (*version == 0) {
        rollbackWrite();
        return -1;
    }
    int written = 0;
    {
        const CachedRun q = run(QStringLiteral("UPDATE %1 SET bw_rowver = ?%2 WHERE bw_rowid = ? AND bw_rowver = ?")
                                    .arg(rows, assignments),
                                QVariantList{*version} + values + QVariantList{row.rowid, row.readVersion});
        if (!q) {
            rollbackWrite();
            return -1;
        }
        written = q->numRowsAffected();
    }
    if (written != 1) {
        rollbackWrite();
        return 0;
    }
    return commitWrite() ? 1 : -1;
}

WriteOutcome Store::writeRowOnce(const TableDef &def, RowWrite &row, bool force)
{
    WriteOutcome outcome;
    auto failed = [&](WriteStatus status, const QString &message, int number) {
        rollbackWrite();
        outcome.status = status;
        outcome.message = message;
        outcome.errorNumber = number;
        return outcome;
    };
    auto storeFailure = [&]() {
        switch (m_lastKind) {
        case StoreError::Busy: return failed(WriteStatus::Busy, m_lastError, err::RecordInUse);
        case StoreError::Constraint: return failed(WriteStatus::Integrity, m_lastError, err::TriggerFailed);
        case StoreError::Corrupt: return failed(WriteStatus::Failed, m_lastError, err::TableCorrupted);
        default: return failed(WriteStatus::Failed, m_lastError, err::TableNotAccessible);
        }
    };
    const QString invalid = validate(def, row);
    if (!invalid.isEmpty()) {
        outcome.status = WriteStatus::Integrity;
        outcome.message = invalid;
        outcome.errorNumber = err::TriggerFailed;
        return outcome;
    }
    // The common commit: changed fields no rule looks at, of a row nobody
    // wrote since it was read. Written when its version is still the one
    // read; otherwise the full path below reads, compares and decides.
    if (row.rowid != 0 && !m_rules->concerns(def, row)) {
        qint64 version = 0;
        const int written = guardedUpdate(def, row, &version);
        if (written < 0)
            return storeFailure();
        if (written == 1) {
            outcome.rowid = row.rowid;
            outcome.version = version;
            outcome.status = WriteStatus::Ok;
            return outcome;
        }
    }
    if (!beginWrite()) {
        if (m_lastKind == StoreError::Busy)
            return failed(WriteStatus::Busy, m_lastError, err::FileInUse);
        return storeFailure();
    }
    const QString rows = Dialect::quoted(rowsTable(def.name));
    if (row.rowid != 0) {
        const CachedRun q = run(QStringLiteral("SELECT %1 FROM %2 WHERE bw_rowid = ?%3")
                                    .arg(selectList(def), rows, m_dialect->forUpdate()),
                                {row.rowid});
        if (!q)
            return storeFailure();
        if (!q->next())
            return failed(WriteStatus::Failed,
                          QStringLiteral("The row was removed from %1 by another user.").arg(def.name.toUpper()),
                          err::RecordNotInIndex);
        StoredRow &current = outcome.current;
        current.rowid = row.rowid;
        current.version = q->value(1).toLongLong();
        current.deleted = q->value(2).toInt() != 0;
        for (int i = 0; i < def.fields.size(); ++i)
            current.values.append(m_dialect->fromStorage(def.fields[i], q->value(3 + i)));
    }
    if (row.rowid != 0 && !force && outcome.current.version != row.readVersion) {
        const StoredRow &current = outcome.current;
        bool differs = current.deleted != (row.deletedChanged ? !row.deleted : row.deleted);
        for (int i = 0; i < def.fields.size() && !differs; ++i)
            differs = !fieldvalue::equal(def.fields[i], current.values[i], row.oldValues.value(i));
        if (differs) {
            rollbackWrite();
            outcome.status = WriteStatus::Conflict;
            return outcome;
        }
    }
    QString refusal;
    if (!m_rules->check(def, row, outcome.current, &refusal)) {
        if (!refusal.isEmpty())
            return failed(WriteStatus::Integrity, refusal, err::TriggerFailed);
        return storeFailure();
    }
    const qint64 version = nextVersion(def.name);
    if (version == 0)
        return storeFailure();
    QVariantList params;
    if (row.rowid == 0) {
        QStringList names{kVersion, kDeleted}, marks{QStringLiteral("?"), QStringLiteral("?")};
        params << version << (row.deleted ? 1 : 0);
        for (int i = 0; i < def.fields.size(); ++i) {
            names << Dialect::quoted(def.fields[i].name);
            marks << QStringLiteral("?");
            params << m_dialect->toStorage(def.fields[i], row.values.value(i));
        }
        const CachedRun q = run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING bw_rowid")
                                    .arg(rows, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                params);
        if (!q || !q->next())
            return storeFailure();
        outcome.rowid = q->value(0).toLongLong();
    } else {
        QStringList sets{QStringLiteral("bw_rowver = ?"), QStringLiteral("bw_deleted = ?")};
        params << version << (row.deleted ? 1 : 0);
        for (int i = 0; i < def.fields.size(); ++i) {
            if (!row.changed.value(i))
                continue;
            sets << Dialect::quoted(def.fields[i].name) + QStringLiteral(" = ?");
            params << m_dialect->toStorage(def.fields[i], row.values.value(i));
        }
        params << row.rowid;
        if (!run(QStringLiteral("UPDATE %1 SET %2 WHERE bw_rowid = ?").arg(rows, sets.join(QStringLiteral(", "))),
                 params))
            return storeFailure();
        outcome.rowid = row.rowid;
    }
    if (!commitWrite())
        return storeFailure();
    outcome.version = version;
    outcome.status = WriteStatus::Ok;
    return outcome;
}

bool Store::insertRows(const TableDef &def, const QList<StoredRow> &rowsIn, bool keepIdentity)
{
    if (!beginWrite())
        return false;
    const qint64 version = nextVersion(def.name);
    QStringList names{kVersion, kDeleted}, marks{QStringLiteral("?"), QStringLiteral("?")};
    if (keepIdentity) {
        names << kRowId;
        marks << QStringLiteral("?");
    }
    for (const Field &f : def.fields) {
        names << Dialect::quoted(f.name);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(m_db);
    if (version == 0
        || !q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(Dialect::quoted(rowsTable(def.name)), names.join(QStringLiteral(", ")),
                               marks.join(QStringLiteral(", "))))) {
        fail(q.lastError());
        rollbackWrite();
        return false;
    }
    qint64 autoKeyMax = 0;
    const int autoKey = def.autoKeyIndex();
    for (const StoredRow &row : rowsIn) {
        q.addBindValue(version);
        q.addBindValue(row.deleted ? 1 : 0);
        if (keepIdentity)
            q.addBindValue(row.rowid);
        for (int i = 0; i < def.fields.size(); ++i)
            q.addBindValue(m_dialect->toStorage(def.fields[i], row.values.value(i)));
        if (autoKey >= 0)
            autoKeyMax = qMax(autoKeyMax, row.values.value(autoKey).toLongLong());
        if (!q.exec()) {
            fail(q.lastError());
            rollbackWrite();
            return false;
        }
    }
    if (autoKey >= 0) {
        // Keys given here must never be handed out again.
        QSqlQuery k(m_db);
        if (!exec(k, QStringLiteral("UPDATE bw_autokeys SET last_key = ? WHERE table_name = ? AND last_key < ?"),
                  {autoKeyMax, def.name, autoKeyMax})) {
            rollbackWrite();
            return false;
        }
    }
    if (keepIdentity && m_settings.backend == StoreSettings::Backend::PostgreSQL) {
        QSqlQuery s(m_db);
        if (!exec(s, QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'bw_rowid'), "
                                    "(SELECT coalesce(max(bw_rowid), 0) + 1 FROM %1), false)")
                         .arg(Dialect::quoted(rowsTable(def.name))),
                  {rowsTable(def.name)})) {
            rollbackWrite();
            return false;
        }
    }
    return commitWrite();
}

bool Store::zap(const QString &table)
{
    if (!beginWrite())
        return false;
    QSqlQuery q(m_db);
    if (!exec(q, QStringLiteral("DELETE FROM %1").arg(Dialect::quoted(rowsTable(table))), {})
        || nextVersion(table) == 0) {
        rollbackWrite();
        return false;
    }
    return commitWrite();
}

bool Store::pack(const QString &table)
{
    if (!beginWrite())
        return false;
    QSqlQuery q(m_db);
    if (!exec(q, QStringLiteral("DELETE FROM %1 WHERE bw_deleted <> 0").arg(Dialect::quoted(rowsTable(table))), {})
        || nextVersion(table) == 0) {
        rollbackWrite();
        return false;
    }
    return commitWrite();
}

qint64 Store::reserveAutoKey(const TableDef &def)
{
    const int keyField = def.autoKeyIndex();
    if (keyField < 0)
        return 0;
    for (int attempt = 0; attempt < kBusyAttempts; ++attempt) {
        if (!beginWrite()) {
            if (m_lastKind == StoreError::Busy)
                continue;
            return 0;
        }
        qint64 key = 0;
        {
            const CachedRun q = run(QStringLiteral("UPDATE bw_autokeys SET last_key = last_key + 1 WHERE table_name = ? "
                                                   "RETURNING last_key"),
                                    {def.name});
            if (q && q->next())
                key = q->value(0).toLongLong();
        }
        if (key > 0) {
            if (commitWrite())
                return key;
            continue;
        }
        // First key of the table: continue after the highest stored key.
        QSqlQuery m(m_db);
        if (exec(m, QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2")
                        .arg(Dialect::quoted(def.fields[keyField].name), Dialect::quoted(rowsTable(def.name))),
                 {})
            && m.next()) {
            const qint64 first = m.value(0).toLongLong();
            m.finish();
            if (run(QStringLiteral("INSERT INTO bw_autokeys (table_name, last_key) VALUES (?, ?)"), {def.name, first})
                && commitWrite())
                return first;
        }
        rollbackWrite();
        if (m_lastKind != StoreError::Busy && m_lastKind != StoreError::Constraint)
            return 0;
    }
    return 0;
}

qint64 Store::incrementKeyTable(const QString &name, bool *busy)
{
    if (busy)
        *busy = false;
    const QString rows = Dialect::quoted(rowsTable(QStringLiteral("tblnextkeys")));
    const TableDef *keys = m_schema.table(QStringLiteral("tblnextkeys"));
    for (int attempt = 0; attempt < kBusyAttempts * 2; ++attempt) {
        if (!beginWrite()) {
            if (m_lastKind == StoreError::Busy)
                continue;
            return 0;
        }
        bool read = false, found = false;
        qint64 rowid = 0, key = 1;
        {
            const CachedRun q = run(QStringLiteral("SELECT bw_rowid, ilastkey FROM %1 WHERE ctable = ? AND bw_deleted = 0%2")
                                        .arg(rows, m_dialect->forUpdate()),
                                    {name});
            read = bool(q);
            if (q && q->next()) {
                found = true;
                rowid = q->value(0).toLongLong();
                key = q->value(1).toLongLong() + 1;
            }
        }
        if (!read) {
            rollbackWrite();
            continue;
        }
        const qint64 version = keys ? nextVersion(QStringLiteral("tblnextkeys")) : 0;
        if (found) {
            if (version != 0
                && run(QStringLiteral("UPDATE %1 SET ilastkey = ?, bw_rowver = ? WHERE bw_rowid = ?").arg(rows),
                       {key, version, rowid})
                && commitWrite())
                return key;
        } else {
            // The first key: the unique index on ctable turns a second
            // simultaneous insert into a failure, and that copy tries again.
            if (version != 0
                && run(QStringLiteral("INSERT INTO %1 (bw_rowver, bw_deleted, ctable, ilastkey) VALUES (?, 0, ?, 1)")
                           .arg(rows),
                       {version, name})
                && commitWrite())
                return 1;
        }
        rollbackWrite();
        if (m_lastKind != StoreError::Busy && m_lastKind != StoreError::Constraint)
            break;
    }
    if (busy)
        *busy = m_lastKind == StoreError::Busy;
    return 0;
}

bool Store::liveRowExists(const QString &table, const QString &field, const QVariant &value)
{
    const TableDef def = describe(table);
    const Field *f = def.field(field);
    if (!f)
        return false;
    const CachedRun q = run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND bw_deleted = 0 LIMIT 1")
                                .arg(Dialect::quoted(rowsTable(table)), Dialect::quoted(f->name)),
                            {m_dialect->toStorage(*f, value)});
    return q && q->next();
}

QueryResult Store::select(const QString &sql, const QVariantList &params)
{
    QList<QVariantList> rows;
    QueryResult result = selectEach(sql, params, [&rows](const QueryResult &, const QVariantList &row) { rows << row; });
    if (result.ok)
        result.rows = std::move(rows);
    return result;
}

QueryResult Store::selectEach(const QString &sql, const QVariantList &params, const RowSink &sink)
{
    QueryResult result;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!exec(q, sql, params)) {
        result.error = m_lastError;
        return result;
    }
    const QSqlRecord record = q.record();
    const int columns = record.count();
    result.tables = m_schema.tablesNamedIn(sql);
    QList<const Field *> known;
    for (int i = 0; i < columns; ++i) {
        result.columns << record.fieldName(i).toLower();
        known << m_schema.fieldIn(record.fieldName(i), result.tables);
    }
    QVariantList row(columns);
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            row[i] = known[i] ? m_dialect->fromStorage(*known[i], q.value(i)) : q.value(i);
        sink(result, row);
    }
    if (q.lastError().type() != QSqlError::NoError) {
        fail(q.lastError());
        result.error = m_lastError;
        return result;
    }
    result.ok = true;
    return result;
}

QueryResult Store::selectCells(const QString &sql, const QVariantList &params, CellSink &sink)
{
    const QStringList tables = m_schema.tablesNamedIn(sql);
    QueryResult result =
        readCells(sql, params, [&](const QString &column) { return m_schema.fieldIn(column, tables); }, sink);
    result.tables = tables;
    return result;
}

bool Store::loadCells(const TableDef &def, CellSink &sink)
{
    // The identity, version and deleted mark are plain numbers.
    static const QList<Field> marks = [] {
        QList<Field> fields(3);
        for (int i = 0; i < 3; ++i) {
            fields[i].name = QStringList{kRowId, kVersion, kDeleted}[i];
            fields[i].type = FieldType::Integer;
        }
        return fields;
    }();
    const QueryResult result = readCells(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY bw_rowid").arg(selectList(def), Dialect::quoted(rowsTable(def.name))),
        {},
        [&](const QString &column) -> const Field * {
            for (const Field &mark : marks)
                if (mark.name == column)
                    return &mark;
            return def.field(column);
        },
        sink);
    return result.ok;
}

QueryResult Store::readCells(const QString &sql, const QVariantList &params, const SqliteCellReader::SourceField &source,
                             CellSink &sink)
{
    QueryResult result;
    if (SqliteCellReader::handles(m_db)) {
        SqliteCellReader reader(m_db, *m_dialect);
        result.ok = reader.read(sql, params, source, sink);
        result.columns = reader.columns();
        if (!result.ok) {
            fail(reader.error());
            result.error = m_lastError;
        }
        return result;
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!exec(q, sql, params)) {
        result.error = m_lastError;
        return result;
    }
    const QSqlRecord record = q.record();
    QList<const Field *> sources;
    for (int i = 0; i < record.count(); ++i) {
        result.columns << record.fieldName(i).toLower();
        sources << source(result.columns.last());
    }
    const QList<const Field *> targets = sink.begin(result.columns);
    const int columns = int(qMin(targets.size(), sources.size()));
    while (q.next()) {
        for (int i = 0; i < columns; ++i) {
            if (const Field *target = targets[i])
                sink.put(i, *target, sources[i] ? m_dialect->fromStorage(*sources[i], q.value(i)) : q.value(i));
        }
        sink.endRow();
    }
    if (q.lastError().type() != QSqlError::NoError) {
        fail(q.lastError());
        result.error = m_lastError;
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace bw
