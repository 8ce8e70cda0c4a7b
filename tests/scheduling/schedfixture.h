#pragma once

// A studio database for the scheduling tests: the shared store on a SQLite
// file or in a PostgreSQL schema, the settings file and program folder in a
// temporary current folder, and a way to add rows as a user commits them.

#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/app/appvalues.h"

#include "support/tempworkdir.h"

#include "../data/databackend.h"

#include <QTest>
#include <QVariantMap>

#include <memory>

namespace bw::test {

class StudioData {
public:
    // "sqlite": a file in a temporary folder; "postgresql": a fresh schema
    // of the server named by BW_TEST_PG.
    explicit StudioData(const QString &backend = QStringLiteral("sqlite")) : m_backend(std::make_unique<Backend>(backend))
    {
        appFolders().progpath = m_dir.path();
        app::setPcsec(QStringLiteral("BRINDLE"));
    }
    ~StudioData()
    {
        m_ds.reset();
        m_backend.reset();
    }
    StudioData(const StudioData &) = delete;
    StudioData &operator=(const StudioData &) = delete;

    bool ready() const { return m_backend->ready(); }
    QString folder() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    Store &store() const { return *Store::shared(); }
    // Failures reported meanwhile fail the test unless it expects them here.
    FailureWatch &failures() { return m_backend->failures(); }

    // The connection text of the helper processes (see databackend.h).
    QString connection() const { return m_backend->connection(); }
    bool isPostgres() const { return m_backend->isPostgres(); }

    // Commits a new row and returns its key (0 on failure).
    qint64 add(const QString &table, const QVariantMap &values)
    {
        if (!m_ds)
            m_ds = std::make_unique<DataSession>();
        if (!m_ds->isOpen(table)) {
            if (!usetable(*m_ds, table))
                return 0;
            setbuff(*m_ds, 5, table);
        }
        Cursor *c = m_ds->cursor(table);
        if (!c->append())
            return 0;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (!c->setValue(it.key(), it.value()))
                return 0;
        if (!dalmupdate(*m_ds, false, false, table))
            return 0;
        const int key = c->definition().autoKeyIndex();
        return key >= 0 ? c->value(key).toLongLong() : 1;
    }

    qint64 client(const QString &name, const QString &first = QString(), const QString &last = QString())
    {
        return add(QStringLiteral("artist"), {{QStringLiteral("artist_nme"), name},
                                              {QStringLiteral("first_nme"), first},
                                              {QStringLiteral("last_nme"), last}});
    }
    qint64 sessionType(const QString &description, const QString &icon = QString())
    {
        return add(QStringLiteral("sess_type"),
                   {{QStringLiteral("sestyp_dsc"), description}, {QStringLiteral("icon_nme"), icon}});
    }
    qint64 session(qint64 client, qint64 type, const QDate &date, const QString &time, const QString &ampm,
                   const QVariantMap &more = {})
    {
        QVariantMap values{{QStringLiteral("artist_fk"), client},
                           {QStringLiteral("sesstyp_fk"), type},
                           {QStringLiteral("sess_dte"), date},
                           {QStringLiteral("sess_tme"), time},
                           {QStringLiteral("ampm_cde"), ampm}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            values.insert(it.key(), it.value());
        return add(QStringLiteral("session"), values);
    }
    qint64 entry(qint64 session, const QDateTime &start, const QDateTime &end)
    {
        return add(QStringLiteral("sess_time"), {{QStringLiteral("session_fk"), session},
                                                 {QStringLiteral("start_dte"), start},
                                                 {QStringLiteral("end_dte"), end}});
    }
    qint64 count(const QString &table, const QString &where = QString(), const QVariantList &params = {})
    {
        const QueryResult r = store().select(
            QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
            params);
        return r.rows.isEmpty() ? -1 : r.rows[0].value(0).toLongLong();
    }

private:
    TempWorkDir m_dir;
    std::unique_ptr<Backend> m_backend;
    std::unique_ptr<DataSession> m_ds;
};

} // namespace bw::test

// The studio data of a test run once per backend (global data column
// backendName, see addBackends); PostgreSQL is skipped without a server.
#define BW_STUDIO_BACKEND()                                                                      \
    QFETCH_GLOBAL(QString, backendName);                                                         \
    if (backendName == QLatin1String("postgresql") && qEnvironmentVariableIsEmpty("BW_TEST_PG")) \
    QSKIP("BW_TEST_PG is not set: no PostgreSQL server was started for this run")

#define BW_STUDIO(var)                                                                           \
    BW_STUDIO_BACKEND();                                                                         \
    bw::test::StudioData var(backendName);                                                       \
    QVERIFY2(var.ready(), "the store could not be opened")
