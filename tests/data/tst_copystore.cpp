/*
 * Tests the copy program from outside: a SQLite data folder is filled through the data layer, the
 * program runs on it, and the PostgreSQL database it wrote is compared with the source. Before
 * each test init makes an empty database and a temporary folder; the test then calls fillSource
 * and copy, and cleanup drops the database. The results are read back through stores opened in
 * this process, and in one test through the shared store as well. Without a server named in the
 * environment the tests are skipped.
 */
#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "data/values/decimal.h"
#include "data/values/fieldvalue.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <memory>

using namespace bw;

// brindle-copydb run as its own process: a SQLite data folder into an empty
// PostgreSQL database of the server named by BW_TEST_PG.
class TestCopyStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void copiesEveryRowMarkAndKey();
    void refusesTargetWithRows();

private:
    // Outcome of one run of the program. exitCode stays -1 unless the process started, finished in
    // time and ended normally, so a crash or a timeout cannot be mistaken for the codes 0 and 1
    // that the tests expect.
    struct Run {
        int exitCode = -1;
        QByteArray out, err;
    };
    Run copy();
    bool fillSource();
    StoreSettings target() const;

    std::unique_ptr<QTemporaryDir> m_folder; // a fresh data folder per test
    // Name of the target database. It is empty until init has chosen one, which tells cleanup that
    // there is nothing to drop.
    QString m_database;
    // Connection string of the target database, used both by the program under test and by
    // target().
    QString m_conninfo;
};

namespace {
// The string decides which database is meant: init and cleanup pass the server's own, target() the
// one of the test database.
StoreSettings server(const QString &conninfo)
{
    StoreSettings s;
    s.backend = StoreSettings::Backend::PostgreSQL;
    s.conninfo = conninfo;
    return s;
}

// More than 28,000 characters in 400 numbered lines, so that a cut or a swapped piece shows.
// Quotes, backslashes, line ends and letters outside ASCII each break if they are escaped or
// encoded wrongly on the way.
QString longText()
{
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("Line %1 of the band's story: Ünïcode ✓, quotes ' \" and \\ back-slashes.\n").arg(i);
    return text;
}
} // namespace

void TestCopyStore::init()
{
    const QString pg = qEnvironmentVariable("BW_TEST_PG");
    if (pg.isEmpty())
        QSKIP("BW_TEST_PG is not set: no PostgreSQL server was started for this run");
    // The process id keeps test runs that share a server apart.
    m_database = QStringLiteral("bwcopy_%1").arg(QCoreApplication::applicationPid());
    Store admin(server(pg));
    QVERIFY2(admin.open(), qPrintable(admin.lastError()));
    // Clears what an earlier process with the same id may have left, since CREATE DATABASE fails
    // on a name that exists.
    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_database));
    QVERIFY2(admin.execute(QStringLiteral("CREATE DATABASE %1").arg(m_database)), qPrintable(admin.lastError()));
    QString conninfo = pg;
    // Swaps the database name in the server's string. "host=h dbname=postgres user=u" loses its
    // dbname part, simplified closes the double space, and the new name is appended: "host=h
    // user=u dbname=bwcopy_4711".
    conninfo.remove(QRegularExpression(QStringLiteral("\\bdbname\\s*=\\s*\\S+")));
    m_conninfo = conninfo.simplified() + QStringLiteral(" dbname=") + m_database;
    // Replacing the pointer also removes the folder of the test before.
    m_folder = std::make_unique<QTemporaryDir>();
    appFolders().datapath = m_folder->path();
    appFolders().temppath = m_folder->path();
    appFolders().progpath = m_folder->path();
}

void TestCopyStore::cleanup()
{
    if (m_database.isEmpty())
        return;
    // Connects through the server's own string, because PostgreSQL does not drop the database a
    // session is connected to. FORCE ends other connections to it, such as one left open by a test
    // that failed halfway.
    Store admin(server(qEnvironmentVariable("BW_TEST_PG")));
    if (admin.open())
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
    m_database.clear();
}

StoreSettings TestCopyStore::target() const
{
    return server(m_conninfo);
}

TestCopyStore::Run TestCopyStore::copy()
{
    Run run;
    QProcess p;
    p.start(qEnvironmentVariable("BW_BINARY_DIR") + QStringLiteral("/src/data/brindle-copydb"),
            {m_folder->path(), m_conninfo});
    if (p.waitForStarted(10000) && p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
        run.exitCode = p.exitCode();
    // Read after a failed run too, so that the test can show what the program said.
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

// Puts rows in the data folder that a copy could get wrong: long text, quotes, a leap day, a
// missing end time, a negative amount, deleted rows and keys that run ahead of the rows. Returns
// false at the first step that fails.
bool TestCopyStore::fillSource()
{
    StoreSettings settings;
    settings.dataFolder = m_folder->path();
    Store store(settings);
    if (!store.open())
        return false;
    // Declared after the store, so it is destroyed first and does not outlive the store it points
    // to.
    DataSession ds;
    ds.setStore(&store);
    if (!usetable(ds, QStringLiteral("artist,sess_type,session,sess_time,item_type,inv_item,inv_hdr,inv_det")))
        return false;
    // Appends one row, sets its values and commits that table alone. The chain of && below stops
    // at the first row that fails.
    auto add = [&](const char *alias, const QList<QPair<const char *, QVariant>> &values) {
        Cursor *c = ds.cursor(QString::fromLatin1(alias));
        c->setBufferMode(5);
        if (!c->append())
            return false;
        for (const auto &v : values)
            if (!c->setValue(QString::fromLatin1(v.first), v.second))
                return false;
        return dalmupdate(ds, false, false, QString::fromLatin1(alias));
    };
    const QDateTime start(QDate(2024, 2, 29), QTime(10, 30, 0));
    // The rows refer to each other by plain numbers, which works because the folder is new and
    // keys start at 1: the artists get 1, 2 and 3 in this order. Adding or moving a row shifts the
    // keys that later rows and the tests rely on.
    const bool added = add("artist", {{"artist_nme", QStringLiteral("Velvet Echo")}, {"email_txt", longText()}})
        && add("artist", {{"artist_nme", QStringLiteral("O'Brien & Sons")}, {"city_nme", QStringLiteral("Zürich")}})
        && add("artist", {{"artist_nme", QStringLiteral("Gone Band")}})
        && add("sess_type", {{"sestyp_dsc", QStringLiteral("Tracking")}})
        && add("session", {{"artist_fk", 1}, {"sesstyp_fk", 1}, {"sess_dte", QDate(2024, 2, 29)},
                           {"sess_qty", QStringLiteral("2.75")}, {"sess_txt", longText()}})
        && add("session", {{"artist_fk", 2}, {"sesstyp_fk", 1}, {"sess_dte", QDate(1999, 12, 31)}})
        && add("sess_time", {{"session_fk", 1}, {"start_dte", start}, {"end_dte", start.addSecs(5400)}})
        && add("sess_time", {{"session_fk", 2}, {"start_dte", start.addDays(-9000)}})
        && add("item_type", {{"itmtyp_dsc", QStringLiteral("Charge")}})
        && add("inv_item", {{"item_dsc", QStringLiteral("Hour")}, {"itemtyp_fk", 1}, {"item_amt", QStringLiteral("85.50")}})
        && add("inv_hdr", {{"session_fk", 1}, {"inv_dte", QDate(2024, 3, 1)}, {"invtot_amt", QStringLiteral("235.13")},
                           {"invpmt_amt", QStringLiteral("-100.01")}})
        && add("inv_det", {{"invhdr_fk", 1}, {"invitem_fk", 1}, {"item_qty", QStringLiteral("2.75")},
                           {"item_amt", QStringLiteral("85.50")}, {"ext_amt", QStringLiteral("235.13")}});
    if (!added)
        return false;
    // Deleted rows: one client on its own, one session with its time entry.
    Cursor *artists = ds.cursor(QStringLiteral("artist"));
    Cursor *sessions = ds.cursor(QStringLiteral("session"));
    // Only session 2 is deleted by hand; time entry 2 refers to it and is expected to go with it.
    if (!artists->goRecno(3) || !artists->deleteRow() || !dalmupdate(ds, false, false, QStringLiteral("artist"))
        || !sessions->goRecno(2) || !sessions->deleteRow() || !dalmupdate(ds, false, false, QStringLiteral("session")))
        return false;
    // Keys of the key table, and an abandoned automatic key.
    for (int i = 0; i < 3; ++i)
        if (newid(ds, QStringLiteral("projtype")) == 0)
            return false;
    // The draws end at 3 for projtype and at 1 for contacts, so after the copy the next keys must
    // be 4 and 2.
    if (newid(ds, QStringLiteral("contacts")) != 1)
        return false;
    // The append takes key 4 after three artists; the revert drops the row but does not give the
    // key back.
    artists->append();
    artists->revert(true);
    ds.closeAll();
    return true;
}

void TestCopyStore::copiesEveryRowMarkAndKey()
{
    ScopedScriptedPrompter prompter;
    QVERIFY(fillSource());
    const Run run = copy();
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY(run.out.contains("Every table has the same rows."));
    // The deleted artist is among the 3: deleted rows are copied with their mark, not left out.
    QVERIFY(run.out.contains("artist           3 rows"));
    QVERIFY(run.out.contains("sess_time        2 rows"));

    StoreSettings sourceSettings;
    sourceSettings.dataFolder = m_folder->path();
    Store source(sourceSettings), copied(target());
    QVERIFY(source.open());
    QVERIFY2(copied.open(), qPrintable(copied.lastError()));
    // Every table, row by row: identity, deleted mark and every value.
    const QStringList tables = source.tables();
    // Asked for by name because the loop below covers only what the source lists; a key table
    // missing there would go unnoticed.
    QVERIFY(tables.contains(QStringLiteral("tblnextkeys")));
    for (const QString &table : tables) {
        QVERIFY2(copied.hasTable(table), qPrintable(table));
        // The source's definition serves both loads, so the values of a and b line up by position.
        const TableDef def = source.describe(table);
        QList<StoredRow> a, b;
        // The largest int as page length lets one call deliver the whole table.
        constexpr int all = std::numeric_limits<int>::max();
        QVERIFY(source.loadPage(def, 0, all, [&](StoredRow &&r) { a << std::move(r); }));
        QVERIFY(copied.loadPage(def, 0, all, [&](StoredRow &&r) { b << std::move(r); }));
        // Must come before the loop, which reads b at the positions of a.
        QCOMPARE(b.size(), a.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            QCOMPARE(b[i].rowid, a[i].rowid);
            QCOMPARE(b[i].deleted, a[i].deleted);
            for (int f = 0; f < def.fields.size(); ++f)
                QVERIFY2(fieldvalue::equal(def.fields[f], a[i].values[f], b[i].values[f]),
                         qPrintable(table + QLatin1Char('.') + def.fields[f].name));
        }
    }
    // Values as the studio sees them on the server.
    StoredRow row;
    const TableDef &artist = *copied.schema().table(QStringLiteral("artist"));
    QVERIFY(copied.readRow(artist, 1, &row));
    QCOMPARE(row.values[artist.fieldIndex(QStringLiteral("email_txt"))].toString(), longText());
    QVERIFY(copied.readRow(artist, 3, &row));
    QVERIFY(row.deleted);
    const TableDef &times = *copied.schema().table(QStringLiteral("sess_time"));
    QVERIFY(copied.readRow(times, 2, &row));
    QVERIFY(row.deleted); // went with its session
    QVERIFY(row.values[times.fieldIndex(QStringLiteral("end_dte"))].toDateTime().isNull());
    QVERIFY(copied.readRow(times, 1, &row));
    // The start at 10:30 plus 5400 seconds.
    QCOMPARE(row.values[times.fieldIndex(QStringLiteral("end_dte"))].toDateTime(),
             QDateTime(QDate(2024, 2, 29), QTime(12, 0, 0)));
    const TableDef &header = *copied.schema().table(QStringLiteral("inv_hdr"));
    QVERIFY(copied.readRow(header, 1, &row));
    QCOMPARE(row.values[header.fieldIndex(QStringLiteral("invtot_amt"))].value<Decimal>().toString(2),
             QStringLiteral("235.13"));
    QCOMPARE(row.values[header.fieldIndex(QStringLiteral("invpmt_amt"))].value<Decimal>().toString(2),
             QStringLiteral("-100.01"));
    // Despite its name, this holds the count of the rows that are not deleted: 3 less 1.
    const QueryResult deleted = copied.select(QStringLiteral("SELECT count(*) FROM artist"));
    QVERIFY(deleted.ok);
    QCOMPARE(deleted.rows.value(0).value(0).toLongLong(), qint64(2)); // plain queries skip deleted rows

    // Keys go on where the data folder left off.
    source.close();
    // The session below is given no store of its own, so the shared settings make it work on the
    // copy.
    Store::setSharedSettings(target());
    DataSession ds;
    QCOMPARE(newid(ds, QStringLiteral("projtype")), qint64(4));
    QCOMPARE(newid(ds, QStringLiteral("contacts")), qint64(2));
    QVERIFY(usetable(ds, QStringLiteral("artist")));
    Cursor *c = ds.cursor(QStringLiteral("artist"));
    // reccount includes the deleted row, count does not.
    QCOMPARE(c->reccount(), 3);
    QCOMPARE(c->count(), 2);
    QVERIFY(c->append());
    QCOMPARE(c->value(QStringLiteral("artist_pk")).toLongLong(), qint64(5)); // 4 was abandoned
    c->revert(true);
    ds.closeAll();
    // The shared settings outlive this test, so they are put back before cleanup drops the
    // database they name.
    Store::closeShared();
    Store::setSharedSettings(StoreSettings());
}

void TestCopyStore::refusesTargetWithRows()
{
    ScopedScriptedPrompter prompter;
    QVERIFY(fillSource());
    {
        Store copied(target());
        QVERIFY(copied.open());
        const TableDef &types = *copied.schema().table(QStringLiteral("sess_type"));
        QVERIFY(copied.createTable(types));
        StoredRow row;
        // Values go by position, so they must follow the order of the fields in sess_type.
        row.values = {QVariant::fromValue(qint64(7)), QStringLiteral("Already here"), QString(), QVariant::fromValue(qint64(0))};
        QVERIFY(copied.insertRows(types, {row}));
    }
    const Run run = copy();
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("The target already holds rows of SESS_TYPE; copy only into an empty database."),
             run.err.constData());
    // Nothing was added to the target.
    Store copied(target());
    QVERIFY(copied.open());
    QVERIFY(!copied.hasTable(QStringLiteral("artist")));
    // Still the one row inserted above; the source's own "Tracking" row would make it 2.
    const QueryResult types = copied.select(QStringLiteral("SELECT count(*) FROM sess_type"));
    QCOMPARE(types.rows.value(0).value(0).toLongLong(), qint64(1));
}

QTEST_GUILESS_MAIN(TestCopyStore)
#include "tst_copystore.moc"
