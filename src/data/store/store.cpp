/*
 * Runs the statements and write transactions of one database connection, leaving what differs
 * between engines to a Dialect. open() connects, configures, creates the bookkeeping tables and
 * takes the shared hold on the database, undoing the earlier steps when a later one fails.
 * Statement failures go through fail(), whose text and kind drive the retries here and the report
 * made by shared(). run() keeps prepared statements for reuse until execute() or close() drops
 * them. Inside transaction(), beginWrite(), commitWrite() and rollbackWrite() work on numbered
 * savepoints instead of a transaction of their own.
 */
#include "store.h"

#include "integrityrules.h"
#include "storeinternal.h"

#include "data/core/failure.h"
#include "data/values/localzone.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>

namespace bw {

using namespace storeinternal;

namespace {
// Qt's connection names are global to the process, so each store takes a number of its own;
// atomic, so stores made in different threads never share one.
QAtomicInteger<int> g_connectionSerial;

struct SharedStore {
    StoreSettings settings;
    bool settingsGiven = false;
    std::unique_ptr<Store> store;
};

SharedStore &sharedState()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialized.
    static SharedStore instance;
    return instance;
}

constexpr int kMaxStatements = 256;
} // namespace

Store::Store(StoreSettings settings, const Schema &schema)
    : m_settings(std::move(settings)), m_schema(schema), m_dialect(Dialect::create(m_settings)),
      m_rules(std::make_unique<IntegrityRules>(*this))
{
    // The old value is returned, hence the + 1: the first store is number 1 and its connection is
    // bw-store-1.
    m_serial = g_connectionSerial.fetchAndAddRelaxed(1) + 1;
    m_connection = QStringLiteral("bw-store-%1").arg(m_serial);
    m_handle = std::make_shared<Store *>(this);
}

Store::~Store()
{
    m_handle.reset();
    close();
}

int Store::errorNumber(StoreError kind)
{
    // The kinds without a number of their own are listed rather than left to a default, so the
    // compiler can warn when a new kind is not handled.
    switch (kind) {
    case StoreError::Busy: return err::RecordInUse;
    case StoreError::Constraint: return err::TriggerFailed;
    case StoreError::Corrupt: return err::TableCorrupted;
    case StoreError::None:
    case StoreError::ReadOnly:
    case StoreError::Other: break;
    }
    return err::TableNotAccessible;
}

Store *Store::shared()
{
    SharedStore &state = sharedState();
    // A shared store that has been closed is not reused; a new one is opened and replaces it.
    if (state.store && state.store->isOpen())
        return state.store.get();
    StoreSettings settings = state.settingsGiven ? state.settings : StoreSettings();
    auto store = std::make_unique<Store>(settings);
    QString error;
    // Each retry opens the same store object again. On any other answer it is destroyed and
    // nothing is kept, so the next call starts afresh.
    while (!store->open(&error)) {
        Failure f;
        // A database busy while it is opened is one in exclusive use.
        f.number = store->lastErrorKind() == StoreError::Busy ? err::FileInUse : store->lastErrorNumber();
        f.message = QCoreApplication::translate("bw::Store", "The database %1 could not be opened: %2").arg(settings.describe(), error);
        f.procedure = QStringLiteral("Store::shared");
        f.file = store->damagedFile();
        // The handler waits before a retry of a database in exclusive use.
        if (failure::report(f) != Resolution::Retry)
            return nullptr;
    }
    state.store = std::move(store);
    // Closed with the application, while Qt's database registry still exists.
    static bool routineAdded = false;
    // Without an application object the flag stays false, and a later call that opens a store
    // tries again.
    if (!routineAdded && QCoreApplication::instance()) {
        qAddPostRoutine(&Store::closeShared);
        routineAdded = true;
    }
    return state.store.get();
}

void Store::setSharedSettings(const StoreSettings &settings)
{
    // Destroys the current store, so pointers obtained from shared() are no longer valid; the next
    // shared() opens one with the new settings.
    closeShared();
    sharedState().settings = settings;
    sharedState().settingsGiven = true;
}

StoreSettings Store::sharedSettings()
{
    return sharedState().settingsGiven ? sharedState().settings : StoreSettings();
}

QString Store::damagedFile() const
{
    return m_settings.backend == StoreSettings::Backend::SQLite && m_lastKind == StoreError::Corrupt
        ? m_settings.databaseFile()
        : QString();
}

void Store::closeShared()
{
    sharedState().store.reset();
}

QString Store::rowsTable(const QString &table)
{
    // The name is trimmed and lowercased first: " Orders " gives orders_rows.
    return table.trimmed().toLower() + QStringLiteral("_rows");
}

bool Store::open(QString *error)
{
    if (m_open)
        return true;
    pinLocalZone();
    if (m_settings.backend == StoreSettings::Backend::SQLite) {
        const QFileInfo file(m_settings.databaseFile());
        // SQLite creates a missing file but not a missing folder. Checked before the connection is
        // added, so there is nothing to undo here.
        if (!file.absoluteDir().exists()) {
            m_lastError = QCoreApplication::translate("bw::Store", "The data folder %1 does not exist.")
                              .arg(QDir::toNativeSeparators(file.absolutePath()));
            m_lastKind = StoreError::Other;
            if (error)
                *error = m_lastError;
            return false;
        }
    }
    m_db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connection);
    // Names the database and sets the connect options, so it must come before the open() below.
    m_dialect->prepare(m_db, m_settings);
    QString problem;
    bool ok = m_db.open();
    if (!ok) {
        problem = m_db.lastError().text();
        m_lastKind = m_dialect->classify(m_db.lastError());
    } else if (!m_dialect->configure(m_db, m_settings, &problem)) {
        ok = false;
        // configure() hands back only a text, so damage is recognized by the engine's own English
        // wording.
        m_lastKind = problem.contains(QLatin1String("not a database"), Qt::CaseInsensitive)
                || problem.contains(QLatin1String("malformed"), Qt::CaseInsensitive)
            ? StoreError::Corrupt
            : StoreError::Other;
    }
    if (ok) {
        QSqlQuery q(m_db);
        // A SQLite file that does not exist yet counts as writable because it is about to be
        // created; an existing read-only one is used without creating the tables.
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
                // m_lastKind means something only after a failure, as success does not reset it;
                // ok is therefore tested first. Another kind of error, or waiting beyond the busy
                // timeout, ends the loop.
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
        // removeDatabase() needs every handle and query of the connection gone: m_db is emptied
        // first, and the query above has ended with its block.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        return false;
    }
    m_usage = std::make_unique<UsageLocks>(m_dialect->usageLocks(m_db, m_settings));
    // Every copy holds the database itself in shared use while it has it
    // open, so that work replacing the file (a repair) can know that nobody
    // else has it open; while such work runs, no copy opens it.
    if (!m_usage->holdDatabase()) {
        // The locks were made from this connection, so they go before it is closed.
        m_usage.reset();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        m_lastError = QCoreApplication::translate("bw::Store", "The database %1 is in exclusive use by another copy of the program "
                                     "(for a repair); it can be opened when that is done.")
                          .arg(m_settings.describe());
        m_lastKind = StoreError::Busy;
        if (error)
            *error = m_lastError;
        return false;
    }
    m_open = true;
    return true;
}

void Store::close()
{
    // Makes a second call harmless, such as the destructor's after an explicit close().
    if (!m_open && !m_db.isValid())
        return;
    m_usage.reset();
    // Prepared statements belong to the connection and must be destroyed before it is closed and
    // removed.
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

QVariantList Store::bound(const QVariantList &params) const
{
    static const Field date = [] {
        Field f;
        f.type = FieldType::Date;
        return f;
    }();
    static const Field dateTime = [] {
        Field f;
        f.type = FieldType::DateTime;
        return f;
    }();
    // Only dates and date-times are converted to the dialect's form, so on SQLite they compare
    // with stored ISO text; other values pass unchanged.
    QVariantList values = params;
    for (QVariant &v : values) {
        if (v.metaType().id() == QMetaType::QDate)
            v = m_dialect->toStorage(date, v);
        else if (v.metaType().id() == QMetaType::QDateTime)
            v = m_dialect->toStorage(dateTime, v);
    }
    return values;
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
    for (const QVariant &p : bound(params))
        q.addBindValue(p);
    if (!q.exec()) {
        fail(q.lastError());
        return false;
    }
    return true;
}

// Statements are cached by their exact SQL text, so values belong in params, not in the text. The
// result points to the cached query itself: running the same SQL again executes that query anew
// and ends the reading of the earlier result.
CachedRun Store::run(const QString &sql, const QVariantList &params)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        // Updates differ by the fields they change: keep the cache bounded.
        if (m_statements.size() >= kMaxStatements) {
            // Moved aside, not destroyed, because a caller may still be reading from one through
            // the plain pointer in its CachedRun.
            m_retired << m_statements.values();
            m_statements.clear();
        }
        auto q = std::make_shared<QSqlQuery>(m_db);
        // Rows are read once in order, which spares Qt from keeping those already passed.
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            fail(q->lastError());
            return CachedRun(nullptr);
        }
        it = m_statements.insert(sql, q);
    }
    QSqlQuery *q = it->get();
    const QVariantList values = bound(params);
    for (int i = 0; i < values.size(); ++i)
        q->bindValue(i, values[i]);
    if (!q->exec()) {
        fail(q->lastError());
        // Prepared again next time: the table may have changed under it.
        m_retired << it.value();
        // The retired list took its share of the query above, so erasing the entry does not
        // destroy it.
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
    // The SQL may change tables that prepared statements refer to. This destroys them, retired
    // ones included, so no result of run() may be in use across this call.
    forgetStatements();
    QSqlQuery q(m_db);
    const bool ok = exec(q, sql, params);
    // Cleared on failure too, since what is cached may no longer match the tables.
    m_tableCache.clear();
    return ok;
}

bool Store::beginWrite()
{
    QSqlQuery q(m_db);
    if (m_outer) {
        // Named by depth: with two steps open, the next is bw_write_3. The count rises only once
        // the savepoint exists.
        if (!q.exec(QStringLiteral("SAVEPOINT bw_write_%1").arg(m_savepoints + 1))) {
            fail(q.lastError());
            return false;
        }
        ++m_savepoints;
        return true;
    }
    // There is no pause between attempts; any waiting is done by the engine within the statement.
    // Errors other than Busy end the loop at once.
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
    if (m_outer) {
        // Stored only when the whole transaction is.
        if (m_savepoints == 0)
            return true;
        // The count drops only on success; after a failure rollbackWrite() still needs it to name
        // the same savepoint.
        if (q.exec(QStringLiteral("RELEASE SAVEPOINT bw_write_%1").arg(m_savepoints))) {
            --m_savepoints;
            return true;
        }
        fail(q.lastError());
        rollbackWrite();
        return false;
    }
    if (q.exec(QStringLiteral("COMMIT"))) {
        // Retired statements are kept until the real transaction ends, as results read during it
        // may still use them; a released savepoint does not free them.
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
    if (m_outer) {
        // Only the step that failed is taken back; the transaction goes on,
        // and its owner decides whether it is stored. Without an open step
        // nothing of the transaction is touched.
        if (m_savepoints == 0)
            return;
        // ROLLBACK TO undoes the changes but leaves the savepoint itself open, so the RELEASE
        // after it is needed to remove it before the count goes down.
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT bw_write_%1").arg(m_savepoints));
        q.exec(QStringLiteral("RELEASE SAVEPOINT bw_write_%1").arg(m_savepoints));
        --m_savepoints;
        return;
    }
    q.exec(QStringLiteral("ROLLBACK"));
    m_retired.clear();
}

bool Store::transaction(const std::function<bool()> &work)
{
    // A nested call joins the running transaction without a savepoint of its own. Its false undoes
    // nothing by itself; the outer work must return false for that.
    if (m_outer)
        return work();
    // Called before m_outer is set, so it starts a real transaction rather than a savepoint.
    if (!beginWrite())
        return false;
    m_outer = true;
    m_savepoints = 0;
    bool ok = work();
    // A step left open by a failure is taken back with the rest.
    m_outer = false;
    m_savepoints = 0;
    // With m_outer already false, these send a real COMMIT or ROLLBACK, not a savepoint command. A
    // failed commit is rolled back inside commitWrite() and makes the result false.
    if (ok)
        ok = commitWrite();
    else
        rollbackWrite();
    return ok;
}

} // namespace bw
