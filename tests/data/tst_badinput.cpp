/*
 * Feeds the store damaged, read-only and incomplete databases and checks which failures are
 * reported and what survives. init gives each test row a new folder and a failure handler that
 * collects into m_failures; openIn points the shared store settings at a folder, and the store is
 * opened later, on first use. cleanup then closes sessions and store and puts the defaults back.
 * The tests use the file-based backend and need no server.
 */
#include "databackend.h"

#include "data/core/failure.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace bw;

// Damaged or unusable database files fail clearly, through the error
// handler and the specified messages, and nothing else is lost.
class TestBadInput : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unusableFiles_data();
    void unusableFiles();
    void readOnlyDatabase();
    void tableMissingFields();
    void connectionSetting_data();
    void connectionSetting();

private:
    QList<Failure> m_failures;
    std::unique_ptr<QTemporaryDir> m_dir;
    void openIn(const QString &folder);
};

void TestBadInput::init()
{
    m_failures.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    appFolders().datapath = m_dir->path();
    appFolders().progpath = m_dir->path();
    // Answering Ignore lets the failing call return to the test, which then looks at the collected
    // failures.
    failure::install([this](const Failure &f) {
        m_failures << f;
        return Resolution::Ignore;
    });
}

// Qt Test calls this after a failed or skipped test as well, so nothing leaks into the next one.
// The session's cursors are closed before the shared store that they work on.
void TestBadInput::cleanup()
{
    DataSession::main().closeAll();
    Store::closeShared();
    failure::install(FailureHandler());
    Store::setSharedSettings(StoreSettings());
}

void TestBadInput::openIn(const QString &folder)
{
    StoreSettings s;
    s.dataFolder = folder;
    Store::setSharedSettings(s);
}

void TestBadInput::unusableFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("truncate");
    // The content column matters just for rows that are not truncated; the truncated row builds a
    // real database first and cuts that.
    QTest::newRow("not a database") << QByteArray("This is a letter to the studio, not a database.\n").repeated(100)
                                    << false;
    QTest::newRow("truncated") << QByteArray() << true;
}

void TestBadInput::unusableFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, truncate);
    const QString file = m_dir->filePath(QLatin1String(StoreSettings::DatabaseFile));
    if (truncate) {
        {
            openIn(m_dir->path());
            ScopedScriptedPrompter prompter;
            DataSession ds;
            QVERIFY(usetable(ds, QStringLiteral("artist,session,project,inv_hdr,inv_det")));
            Cursor *c = ds.cursor(QStringLiteral("artist"));
            c->setBufferMode(5);
            // 300 rows of 500 characters make 150,000 characters of text, so that cutting the file
            // to a third must take away row data.
            for (int i = 0; i < 300; ++i) {
                c->append();
                c->setValue(QStringLiteral("artist_txt"), QString(500, QLatin1Char('n')));
            }
            QVERIFY(dalmupdate(ds, true, false, QStringLiteral("artist")));
            ds.closeAll();
            Store::closeShared();
        }
        // SQLite could bring back pages from a write-ahead log left beside the file, and the cut
        // would then go unnoticed.
        QFile::remove(file + QStringLiteral("-wal"));
        QFile::remove(file + QStringLiteral("-shm"));
        QFile f(file);
        // Opening with WriteOnly alone would empty the file before its size could be read.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(f.size() / 3));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QByteArray before = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    openIn(m_dir->path());
    ScopedScriptedPrompter prompter;
    DataSession ds;
    bool opened = usetable(ds, QStringLiteral("artist"));
    if (opened) {
        // A cut file may still open; reading its rows then fails.
        Cursor *c = ds.cursor(QStringLiteral("artist"));
        // A truncated file counts as opened just when all 300 rows can still be read.
        opened = c && c->count() == 300;
    }
    QVERIFY(!opened);
    QVERIFY(!m_failures.isEmpty());
    QVERIFY(m_failures.first().number == err::TableCorrupted || m_failures.first().number == err::TableNotAccessible);
    QVERIFY(!m_failures.first().message.isEmpty());
    if (!truncate) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before); // the file is left as it was
    }
}

void TestBadInput::readOnlyDatabase()
{
    if (geteuid() == 0)
        QSKIP("running as root: file permissions do not stop writes");
    openIn(m_dir->path());
    DataSession ds;
    // The first opening creates the database and its table while the folder and file can still be
    // written. Store and session are closed before the permissions change, so the second opening
    // has to work with the read-only file.
    QVERIFY(usetable(ds, QStringLiteral("artist")));
    ds.closeAll();
    Store::closeShared();
    QFile::setPermissions(m_dir->filePath(QLatin1String(StoreSettings::DatabaseFile)), QFile::ReadOwner);
    openIn(m_dir->path());
    ScopedScriptedPrompter prompter;
    QVERIFY(usetable(ds, QStringLiteral("artist")));
    Cursor *c = ds.cursor(QStringLiteral("artist"));
    c->setBufferMode(5);
    c->append();
    // Opening for reading works, but the commit must be refused. The appended row stays pending,
    // so the user's input is not lost with the failed save.
    QVERIFY(!dalmupdate(ds, false));
    QVERIFY(c->hasPending());
}

void TestBadInput::tableMissingFields()
{
    openIn(m_dir->path());
    Store *store = Store::shared();
    QVERIFY(store);
    TableDef narrow = *Schema::brindle().table(QStringLiteral("contacts"));
    // This changes a copy, so the schema itself keeps the field. The table is then created without
    // it, and the failure message must name the missing FOLLOW_FLG.
    narrow.fields.removeLast();
    QVERIFY(store->createTable(narrow));
    ScopedScriptedPrompter prompter;
    DataSession ds;
    QVERIFY(!usetable(ds, QStringLiteral("contacts")));
    QCOMPARE(m_failures.size(), 1);
    QCOMPARE(m_failures.first().number, err::TableCorrupted);
    QVERIFY(m_failures.first().message.contains(QStringLiteral("FOLLOW_FLG")));
    // One bad table must not block others in the same database and session.
    QVERIFY(usetable(ds, QStringLiteral("artist")));
}

// A refused setting is expected to leave the backend off PostgreSQL, to fill the error text and to
// keep the password out of conninfo.
void TestBadInput::connectionSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("postgres");
    QTest::newRow("empty: the data folder") << "" << true << false;
    QTest::newRow("server") << "host=studio-db dbname=brindle user=front" << true << true;
    QTest::newRow("password refused") << "host=studio-db password=secret" << false << false;
}

void TestBadInput::connectionSetting()
{
    QFETCH(QString, setting);
    QFETCH(bool, accepted);
    QFETCH(bool, postgres);
    StoreSettings s;
    QString error;
    QCOMPARE(StoreSettings::fromConnectionSetting(setting, m_dir->path(), &s, &error), accepted);
    QCOMPARE(s.backend == StoreSettings::Backend::PostgreSQL, postgres);
    QCOMPARE(error.isEmpty(), accepted);
    QVERIFY(!s.conninfo.contains(QStringLiteral("secret")));
}

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
