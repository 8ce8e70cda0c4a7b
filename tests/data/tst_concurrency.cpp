/*
 * Starts helper processes against one database and checks what survives them: distinct keys,
 * set-up of missing tables, merged edits of one row, exclusive opens and a writer that is killed.
 * A test hands the helper program the connection, a command word and its arguments, then judges by
 * exit code, output or the state of the database. Where a group competes, every process is started
 * before the first is waited for; waiting inside the start loop would run them one after another.
 */
#include "databackend.h"

#include "data/core/prompt.h"
#include "data/procs/procedures.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <signal.h>

using namespace bw;

// Several real processes on one database.
class TestConcurrency : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addBackends(); }
    void eightProcessesDrawKeys();
    void eightProcessesOpenNewDatabase();
    void eightProcessesCreateMissingTables();
    void fourProcessesEditOneRow();
    void exclusiveUseRefusedWhileOpen();
    void killedMidCommitLosesNothing();
};

void TestConcurrency::eightProcessesDrawKeys()
{
    BW_BACKEND(backend);
    constexpr int processes = 8, each = 25;
    QList<QProcess *> running;
    for (int i = 0; i < processes; ++i) {
        auto *p = new QProcess(this);
        p->start(test::helperPath(), {backend.connection(), QStringLiteral("keys"), QStringLiteral("session"),
                                      QString::number(each)});
        running << p;
    }
    QList<qint64> keys;
    for (QProcess *p : running) {
        QVERIFY(p->waitForFinished(120000));
        QCOMPARE(p->exitCode(), 0);
        // The helper prints one key per line. Splitting leaves an empty piece after the last
        // newline, which would be read as key 0 if it were not skipped.
        for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                keys << line.trimmed().toLongLong();
        delete p;
    }
    // 200 keys in all. With the checks below, 200 different numbers whose highest is 200 and none
    // of which is 0 can only be 1 to 200, as long as none is negative.
    QCOMPARE(keys.size(), processes * each);
    const QSet<qint64> unique(keys.cbegin(), keys.cend());
    QCOMPARE(unique.size(), keys.size()); // no key twice
    // toLongLong gives 0 for text that is not a number, so this also catches a garbled line.
    QVERIFY(!unique.contains(0));
    QCOMPARE(*std::max_element(keys.cbegin(), keys.cend()), qint64(processes * each)); // no gap
}

void TestConcurrency::eightProcessesOpenNewDatabase()
{
    // Eight copies started at once on a database nobody opened yet: each
    // sets up what it misses, the key table included, and draws one key.
    BW_BACKEND_OPENED(backend, false);
    QList<QProcess *> running;
    for (int i = 0; i < 8; ++i) {
        auto *p = new QProcess(this);
        p->start(test::helperPath(), {backend.connection(), QStringLiteral("keys"), QStringLiteral("contacts"),
                                      QStringLiteral("1")});
        running << p;
    }
    QList<qint64> keys;
    for (QProcess *p : running) {
        QVERIFY(p->waitForFinished(120000));
        QCOMPARE(p->exitCode(), 0);
        const QByteArray err = p->readAllStandardError();
        // Text on standard error fails the test even when the exit code is 0.
        QVERIFY2(err.isEmpty(), err.constData());
        // The whole output is one number here. Empty output or a second line would convert to 0
        // and miss the expected list.
        keys << p->readAllStandardOutput().trimmed().toLongLong();
        delete p;
    }
    // The list follows the order in which the processes were started, not the order in which they
    // drew, so it is sorted before the comparison.
    std::sort(keys.begin(), keys.end());
    QCOMPARE(keys, (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8}));
}

void TestConcurrency::eightProcessesCreateMissingTables()
{
    // Eight copies open the same missing tables of a new database at once,
    // as copies do right after a database was set up: each opens them all.
    BW_BACKEND_OPENED(backend, false);
    QList<QProcess *> running;
    for (int i = 0; i < 8; ++i) {
        auto *p = new QProcess(this);
        p->start(test::helperPath(), {backend.connection(), QStringLiteral("open"),
                                      QStringLiteral("artist,project,session,sess_time")});
        running << p;
    }
    for (QProcess *p : running) {
        QVERIFY(p->waitForFinished(120000));
        const QByteArray err = p->readAllStandardError();
        QVERIFY2(p->exitCode() == 0 && err.isEmpty(), err.constData());
        delete p;
    }
    // After the race, a session of this process must be able to open the same four tables.
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("artist,project,session,sess_time")));
}

void TestConcurrency::fourProcessesEditOneRow()
{
    // Each copy saves its own field of one row many times at once: no save
    // is lost, none asks, the row holds every copy's last value.
    BW_BACKEND(backend);
    {
        // This session ends with the block, before any copy starts editing the row.
        DataSession ds;
        QVERIFY(usetable(ds, QStringLiteral("artist")));
        Cursor *c = ds.cursor(QStringLiteral("artist"));
        // Mode 5 is table buffering: the new row stays pending until dalmupdate stores it.
        c->setBufferMode(5);
        QVERIFY(c->append());
        QVERIFY(c->setValue(QStringLiteral("artist_nme"), QStringLiteral("Shared")));
        QVERIFY(dalmupdate(ds, false));
    }
    const QStringList fields{QStringLiteral("first_nme"), QStringLiteral("last_nme"), QStringLiteral("city_nme"),
                             QStringLiteral("genre_dsc")};
    constexpr int each = 40;
    QList<QProcess *> running;
    for (const QString &field : fields) {
        auto *p = new QProcess(this);
        p->start(test::helperPath(), {backend.connection(), QStringLiteral("edits"), field, QString::number(each)});
        running << p;
    }
    for (QProcess *p : running) {
        QVERIFY(p->waitForFinished(120000));
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        delete p;
    }
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("artist")));
    Cursor *c = ds.cursor(QStringLiteral("artist"));
    QVERIFY(c->goRecno(1));
    // Each field holds its own name and the number of the last round. With 40 rounds, first_nme
    // must read "first_nme 39".
    for (const QString &field : fields)
        QCOMPARE(c->value(field).toString(), QStringLiteral("%1 %2").arg(field).arg(each - 1));
    // This field is not among those handed to the copies, so it must still hold what was set
    // before they started.
    QCOMPARE(c->value(QStringLiteral("artist_nme")).toString(), QStringLiteral("Shared"));
}

void TestConcurrency::exclusiveUseRefusedWhileOpen()
{
    BW_BACKEND(backend);
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("artist")));
    ds.closeAll();
    QVERIFY(excl_used(backend.folder() + QStringLiteral("/artist")));
    QProcess holder;
    holder.start(test::helperPath(), {backend.connection(), QStringLiteral("hold"), QStringLiteral("artist"),
                                      QStringLiteral("30")});
    // The checks below mean something only once the helper has the table open; its "ready" line is
    // the sign for that.
    QVERIFY(holder.waitForReadyRead(20000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("ready"));
    // The same call returned true before the helper started.
    QVERIFY(!excl_used(backend.folder() + QStringLiteral("/artist")));
    // The answer must be the same when the table is named as a file, in upper case and with an
    // extension.
    QVERIFY(!excl_file(backend.folder() + QStringLiteral("/ARTIST.dbf")));
    // Asked for exclusively, the table is opened shared, silently.
    QVERIFY(usetable(ds, QStringLiteral("artist"), QString(), true));
    QVERIFY(!ds.cursor(QStringLiteral("artist"))->isExclusive());
    // A killed process gets no chance to close its table, so its hold has to end without its help.
    holder.kill();
    holder.waitForFinished();
    ds.closeAll();
    // The server lets the killed copy's locks go once it sees the connection end.
    QTRY_VERIFY_WITH_TIMEOUT(excl_used(backend.folder() + QStringLiteral("/artist")), 10000);
    QVERIFY(usetable(ds, QStringLiteral("artist"), QString(), true));
    QVERIFY(ds.cursor(QStringLiteral("artist"))->isExclusive());
    // While this copy holds it exclusively, another copy cannot open it.
    int code = 0;
    test::runHelper({backend.connection(), QStringLiteral("hold"), QStringLiteral("artist"), QStringLiteral("0")}, &code);
    // code starts at 0, so this passes only if the helper's own exit code 3 was stored in it.
    QCOMPARE(code, 3);
}

void TestConcurrency::killedMidCommitLosesNothing()
{
    BW_BACKEND(backend);
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("artist")));
    ds.closeAll();
    QProcess writer;
    writer.start(test::helperPath(), {backend.connection(), QStringLiteral("commits"), QStringLiteral("100000")});
    QVERIFY(writer.waitForStarted());
    QByteArray printed;
    // The loop waits for 40 reported commits. It also gives up when no output comes for 20
    // seconds, and then the size check further down fails.
    while (printed.count('\n') < 40 && writer.waitForReadyRead(20000))
        printed += writer.readAllStandardOutput();
    ::kill(pid_t(writer.processId()), SIGKILL);
    writer.waitForFinished();
    // Keys still in the pipe were printed before the kill, so they count as committed too.
    printed += writer.readAllStandardOutput();
    QList<qint64> committed;
    for (const QByteArray &line : printed.split('\n'))
        if (line.endsWith('\n') || !line.trimmed().isEmpty())
            committed << line.trimmed().toLongLong();
    if (!printed.endsWith('\n') && !committed.isEmpty())
        committed.removeLast(); // a number cut in half
    QVERIFY(committed.size() >= 40);

    if (!backend.isPostgres()) {
        const QueryResult check = backend.store().select(QStringLiteral("PRAGMA integrity_check"));
        QVERIFY(check.ok);
        QCOMPARE(check.rows.value(0).value(0).toString(), QStringLiteral("ok"));
    }
    QVERIFY(usetable(ds, QStringLiteral("artist")));
    Cursor *c = ds.cursor(QStringLiteral("artist"));
    // seek looks in the active order, so the key order must be set before the numeric keys are
    // sought.
    QVERIFY(c->setOrder(QStringLiteral("artist_pk")));
    for (qint64 key : committed) {
        QVERIFY2(c->seek(key), qPrintable(QStringLiteral("committed key %1 lost").arg(key)));
        // A row stored only in part would be found by its key but fail on the length of its text.
        QCOMPARE(c->value(QStringLiteral("artist_txt")).toString().size(), 2000); // whole row
    }
    // The database takes new rows after the crash.
    c->setBufferMode(5);
    QVERIFY(c->append());
    QVERIFY(dalmupdate(ds, false));
}

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
