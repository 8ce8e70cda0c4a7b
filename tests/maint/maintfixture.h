#pragma once

// Shared by the maintenance tests: a store with the program's tables on
// either engine, and the built program run as a job.

#include "maint/structure/tablesetup.h"

#include "data/schema/schema.h"
#include "data/store/store.h"
#include "data/store/storedpages.h"
#include "data/values/fieldvalue.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QtTest>

#include <memory>

namespace bw::test {

// A store with the tables of the program, on SQLite in a temporary folder
// or in a fresh schema of the PostgreSQL server named by BW_TEST_PG.
class MaintStore {
public:
    explicit MaintStore(const QString &backend)
    {
        StoreSettings settings;
        settings.dataFolder = dir.path();
        if (backend == QLatin1String("postgresql")) {
            static int serial = 0;
            m_schema = QStringLiteral("bwmaint_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
            if (!admin(QStringLiteral("CREATE SCHEMA %1").arg(m_schema)))
                return;
            settings.backend = StoreSettings::Backend::PostgreSQL;
            settings.conninfo = qEnvironmentVariable("BW_TEST_PG")
                + QStringLiteral(" options='-c search_path=%1'").arg(m_schema);
        }
        store = std::make_unique<Store>(settings);
        ready = store->open() && setUpTables(*store).ok();
    }
    ~MaintStore()
    {
        store.reset();
        if (!m_schema.isEmpty())
            admin(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
    }
    MaintStore(const MaintStore &) = delete;
    MaintStore &operator=(const MaintStore &) = delete;

    bool insert(const QString &table, const QList<QVariantMap> &rows, const QList<bool> &deleted = {}) const
    {
        QList<StoredRow> stored;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            StoredRow r;
            r.deleted = deleted.value(i);
            for (const Field &f : store->schema().table(table)->fields)
                r.values << fieldvalue::normalize(f, rows[i].value(f.name));
            stored << r;
        }
        return store->insertRows(*store->schema().table(table), stored);
    }
    // Live rows of `table` as field maps.
    QList<QVariantMap> rows(const QString &table) const
    {
        const TableDef &def = *store->schema().table(table);
        QList<QVariantMap> out;
        eachStoredRow(*store, def, [&](StoredRow &&r) {
            if (r.deleted)
                return;
            QVariantMap m;
            for (int i = 0; i < def.fields.size(); ++i)
                m.insert(def.fields[i].name, r.values.value(i));
            out << m;
        });
        return out;
    }
    // Every stored row (deleted ones too) as "deleted|field=value|...".
    QStringList dump(const QString &table) const
    {
        const TableDef &def = *store->schema().table(table);
        QStringList out;
        store->loadPage(def, 0, 100000, [&](StoredRow &&r) {
            QStringList parts{r.deleted ? QStringLiteral("deleted") : QStringLiteral("live")};
            for (int i = 0; i < def.fields.size(); ++i)
                parts << def.fields[i].name + QLatin1Char('=') + fieldvalue::display(def.fields[i], r.values.value(i));
            out << parts.join(QLatin1Char('|'));
        });
        return out;
    }
    bool isPg() const { return !m_schema.isEmpty(); }

    QTemporaryDir dir;
    bool ready = false;
    std::unique_ptr<Store> store;

private:
    static bool admin(const QString &sql)
    {
        StoreSettings a;
        a.backend = StoreSettings::Backend::PostgreSQL;
        a.conninfo = qEnvironmentVariable("BW_TEST_PG");
        Store s(a);
        return s.open() && s.execute(sql);
    }
    QString m_schema;
};

// The data column of a test run once per engine.
inline void addBackendRows()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

// Takes the engine of the running row; skips the PostgreSQL row without a server.
#define BW_FETCH_BACKEND(name)                                                                      \
    QFETCH(QString, name);                                                                          \
    if (name == QLatin1String("postgresql") && qEnvironmentVariableIsEmpty("BW_TEST_PG"))           \
        QSKIP("BW_TEST_PG is not set: no PostgreSQL server was started for this run");

struct JobRun {
    int status = -1;
    QString out;
    QString err;
};

// The built program with `arguments`, started from elsewhere and without
// a display.
inline JobRun runProgram(const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QDir::tempPath());
    p.start(qEnvironmentVariable("BW_BINARY_DIR") + QStringLiteral("/src/shell/brindlework"), arguments);
    JobRun run;
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

inline QString python3()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

} // namespace bw::test
