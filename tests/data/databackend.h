#pragma once

// Runs a data test once per store backend, as a global data column:
// "sqlite" on a file in a temporary folder, "postgresql" in a fresh schema
// of the server named by BW_TEST_PG (skipped with a message without it).

#include "data/core/appfolders.h"
#include "data/session/datasession.h"
#include "data/store/store.h"

#include "support/failurewatch.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace bw::test {

inline void addBackends()
{
    QTest::addColumn<QString>("backendName");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

// One backend for one test function: folders, shared store settings and a
// connection text that helper processes understand.
class Backend {
public:
    // `open` false leaves the database as new as it is: nothing of the store
    // is created in it before the test's own processes open it.
    explicit Backend(const QString &name, bool open = true) : m_name(name)
    {
        appFolders().datapath = m_dir.path();
        appFolders().temppath = m_dir.path();
        appFolders().progpath = m_dir.path();
        StoreSettings settings;
        settings.dataFolder = m_dir.path();
        if (name == QLatin1String("postgresql")) {
            const QByteArray pg = qgetenv("BW_TEST_PG");
            if (pg.isEmpty())
                return;
            static int serial = 0;
            m_schema = QStringLiteral("bwt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
            StoreSettings admin;
            admin.backend = StoreSettings::Backend::PostgreSQL;
            admin.conninfo = QString::fromLocal8Bit(pg);
            Store adminStore(admin);
            if (!adminStore.open() || !adminStore.execute(QStringLiteral("CREATE SCHEMA %1").arg(m_schema))) {
                qWarning().noquote() << "PostgreSQL:" << adminStore.lastError();
                return;
            }
            settings.backend = StoreSettings::Backend::PostgreSQL;
            settings.conninfo = admin.conninfo + QStringLiteral(" options='-c search_path=%1'").arg(m_schema);
            m_connection = QStringLiteral("pg:") + settings.conninfo;
        } else {
            m_connection = QStringLiteral("sqlite:") + m_dir.path();
        }
        settings.busyTimeoutMs = 10000;
        Store::setSharedSettings(settings);
        m_ready = !open || Store::shared() != nullptr;
    }

    ~Backend()
    {
        DataSession::main().closeAll();
        Store::closeShared();
        if (!m_schema.isEmpty()) {
            StoreSettings admin;
            admin.backend = StoreSettings::Backend::PostgreSQL;
            admin.conninfo = QString::fromLocal8Bit(qgetenv("BW_TEST_PG"));
            Store adminStore(admin);
            if (adminStore.open())
                adminStore.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
        }
        Store::setSharedSettings(StoreSettings());
    }

    bool ready() const { return m_ready; }
    bool isPostgres() const { return m_name == QLatin1String("postgresql"); }
    QString folder() const { return m_dir.path(); }
    QString connection() const { return m_connection; }
    Store &store() const { return *Store::shared(); }
    // Failures reported while the backend is in use fail the test unless
    // it expects them here.
    FailureWatch &failures() { return m_failures; }

private:
    FailureWatch m_failures;
    QString m_name;
    QTemporaryDir m_dir;
    QString m_schema;
    QString m_connection;
    bool m_ready = false;
};

#define BW_BACKEND_OPENED(var, open)                                                             \
    QFETCH_GLOBAL(QString, backendName);                                                         \
    if (backendName == QLatin1String("postgresql") && qEnvironmentVariableIsEmpty("BW_TEST_PG")) \
        QSKIP("BW_TEST_PG is not set: no PostgreSQL server was started for this run");           \
    bw::test::Backend var(backendName, open);                                                    \
    QVERIFY2(var.ready(), "the store could not be opened")
#define BW_BACKEND(var) BW_BACKEND_OPENED(var, true)

// The helper executable beside the tests.
inline QString helperPath()
{
    const QString dir = qEnvironmentVariable("BW_BINARY_DIR");
    return dir + QStringLiteral("/tests/data/bw_datahelper");
}

inline QByteArray runHelper(const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(helperPath(), arguments);
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    const QByteArray err = p.readAllStandardError();
    if (!err.isEmpty())
        qWarning().noquote() << "helper:" << err;
    return p.readAllStandardOutput();
}

} // namespace bw::test
