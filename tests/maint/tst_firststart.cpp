#include "maint/defaultrows/defaultrows.h"
#include "maint/structure/dbcmaint.h"
#include "maint/structure/tablesetup.h"

#include "data/dbf/dbftable.h"
#include "data/schema/schema.h"
#include "data/store/store.h"
#include "data/store/storedpages.h"
#include "data/values/fieldvalue.h"
#include "support/tempworkdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace bw;
using bw::test::TempWorkDir;

// The program's first start on a new working folder, as a real process:
// the build tree's program and the program installed into a prefix. The
// install steps set up the tables and fill the lookup tables from the
// default rows shipped with that program.
class tst_firststart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void newFolderGetsDefaultRows_data();
    void newFolderGetsDefaultRows();
    void damagedFileLoggedOthersFilled();
    void olderDatabaseBroughtIntoLine();

private:
    QString program(const QString &which) const;
    // Runs the program on `work` until the install marker is gone (or the
    // main window has had its time), then ends it as the desktop would.
    void runOnce(const QString &programPath, const QString &work, bool markerGoes);
    QTemporaryDir m_prefix;
    QString m_installed;
};

void tst_firststart::initTestCase()
{
    QVERIFY(QFileInfo(program("build tree")).isExecutable());
    // Installed as a package would be, into a prefix of its own.
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(BW_CMAKE_COMMAND),
                  {"--install", qEnvironmentVariable("BW_BINARY_DIR"), "--prefix", m_prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    m_installed = m_prefix.filePath("bin/brindlework");
    QVERIFY(QFileInfo(m_installed).isExecutable());
    for (const QString &table : defaultrows::tables())
        QVERIFY2(QFileInfo::exists(m_prefix.filePath("share/brindlework/defaultrows/" + defaultrows::fileName(table))),
                 qPrintable(table));
}

void tst_firststart::cleanupTestCase()
{
    Store::closeShared();
}

QString tst_firststart::program(const QString &which) const
{
    if (which == QLatin1String("installed"))
        return m_installed;
    return qEnvironmentVariable("BW_BINARY_DIR") + QStringLiteral("/src/shell/brindlework");
}

void tst_firststart::runOnce(const QString &programPath, const QString &work, bool markerGoes)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("BW_NO_SPLASH_WAIT", "1");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Started from elsewhere: nothing is found through the current folder.
    p.setWorkingDirectory(QDir::tempPath());
    p.start(programPath, {work});
    QVERIFY(p.waitForStarted());
    const QString marker = work + QStringLiteral("/INSTALL.TXT");
    if (markerGoes) {
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(marker), 60000);
    } else {
        // The default rows step writes its problems when it has done all tables.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(work + QStringLiteral("/errorlog.log")), 60000);
    }
    QTest::qWait(1000);
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

namespace {
qint64 rowCount(Store &store, const QString &table)
{
    qint64 count = -1, version = 0;
    store.tableState(table, &count, &version);
    return count;
}

int fileRows(const QString &path)
{
    const DbfTable file = DbfTable::open(path);
    return file.isOpen() ? file.recordCount() : -1;
}
} // namespace

void tst_firststart::newFolderGetsDefaultRows_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("build tree") << "build tree";
    QTest::newRow("installed") << "installed";
}

void tst_firststart::newFolderGetsDefaultRows()
{
    QFETCH(QString, which);
    TempWorkDir dir;
    // A folder that does not exist yet is made a new working folder.
    const QString work = dir.filePath("studio");
    runOnce(program(which), work, true);
    QVERIFY(!QFileInfo::exists(work + "/errorlog.log"));

    StoreSettings settings;
    settings.dataFolder = work + "/data";
    Store store(settings);
    QVERIFY(store.open());
    const QString shipped = defaultrows::shippedFolder(QFileInfo(program(which)).absolutePath()) + "/defaultrows";
    for (const QString &table : defaultrows::tables()) {
        const int expected = fileRows(QDir(shipped).filePath(defaultrows::fileName(table)));
        QVERIFY2(expected > 0, qPrintable(table));
        QCOMPARE(rowCount(store, table), qint64(expected));
    }
    QueryResult r = store.select("SELECT itemtyp_pk, itmtyp_dsc FROM item_type ORDER BY itemtyp_pk");
    QVERIFY(r.ok);
    QCOMPARE(r.rows, (QList<QVariantList>{{1, "Charge"}, {2, "Payment"}, {3, "Expense"}}));
    r = store.select("SELECT ctry_cde FROM countries WHERE sort_seq < 99 ORDER BY sort_seq");
    QVERIFY(r.ok);
    QCOMPARE(r.rows, (QList<QVariantList>{{"US"}, {"CA"}, {"GB"}, {"IE"}, {"AU"}, {"NZ"}}));
    r = store.select("SELECT cfgfmt_dsc FROM ctry_cfg WHERE ctry_cde = ? AND cfgfld_fk = ?", {"CA", 2});
    QVERIFY(r.ok);
    QCOMPARE(r.rows, (QList<QVariantList>{{"!A9A 9A9"}}));
    r = store.select("SELECT sestyp_dsc, icon_nme FROM sess_type ORDER BY sort_seq");
    QVERIFY(r.ok && !r.rows.isEmpty());
    QCOMPARE(r.rows.first(), (QVariantList{"Tracking", "tracking.png"}));
    store.close();

    // The next start runs no install step: the rows stay as they are.
    runOnce(program(which), work, true);
    Store again(settings);
    QVERIFY(again.open());
    QCOMPARE(rowCount(again, "countries"), qint64(fileRows(QDir(shipped).filePath("_countries.dbf"))));
}

void tst_firststart::damagedFileLoggedOthersFilled()
{
    TempWorkDir dir;
    // A working folder made ready for its first start, with a broken copy of
    // one default-rows file in it, where it is looked for before the
    // shipped one.
    const QString work = dir.filePath("studio");
    QVERIFY(QDir().mkpath(work + "/data") && QDir().mkpath(work + "/reports"));
    QFile marker(work + "/INSTALL.TXT");
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QFile broken(work + "/_cont_type.dbf");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray("not a table\n").repeated(40));
    broken.close();

    runOnce(program("build tree"), work, false);
    // The step that failed leaves the marker, so it runs again next time.
    QVERIFY(QFileInfo::exists(work + "/INSTALL.TXT"));
    QFile log(work + "/errorlog.log");
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY2(text.contains("cont_type: the default rows file " + work + "/_cont_type.dbf cannot be read"),
             qPrintable(text));
    QVERIFY2(text.contains("Program: checkprepopulated"), qPrintable(text));

    StoreSettings settings;
    settings.dataFolder = work + "/data";
    Store store(settings);
    QVERIFY(store.open());
    QCOMPARE(rowCount(store, "cont_type"), qint64(0));
    QVERIFY(rowCount(store, "phone_type") > 0);
    QVERIFY(rowCount(store, "ctry_cfg") > 0);
}

void tst_firststart::olderDatabaseBroughtIntoLine()
{
    TempWorkDir dir;
    // The working folder of an older version, updated in place: its
    // database lacks a table, a field and the indexes of a table, and the
    // new version's first start finds the install marker.
    const QString work = dir.filePath("studio");
    QVERIFY(QDir().mkpath(work + "/data") && QDir().mkpath(work + "/reports"));
    StoreSettings settings;
    settings.dataFolder = work + "/data";
    QStringList before;
    {
        Store store(settings);
        QVERIFY(store.open());
        QVERIFY(setUpTables(store).ok());
        const TableDef &artist = *store.schema().table("artist");
        StoredRow row;
        for (const Field &f : artist.fields)
            row.values << fieldvalue::normalize(f, f.name == "artist_pk" ? QVariant(7)
                                                   : f.name == "artist_nme" ? QVariant("Ørjan Fält")
                                                   : f.name == "artist_txt" ? QVariant("Line one\nLine two")
                                                                            : QVariant());
        QVERIFY(store.insertRows(artist, {row}));
        QVERIFY(store.dropTable("artist_web"));
        QVERIFY(store.execute("DROP VIEW artist"));
        QVERIFY(store.execute("ALTER TABLE artist_rows DROP COLUMN memb_txt"));
        QVERIFY(store.dropIndexes("session"));
    }
    QFile marker(work + "/INSTALL.TXT");
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();

    runOnce(program("build tree"), work, true);
    QVERIFY(!QFileInfo::exists(work + "/errorlog.log"));

    Store store(settings);
    QVERIFY(store.open());
    QVERIFY(store.hasTable("artist_web"));
    QVERIFY(store.storedFields("artist").contains("memb_txt"));
    QVERIFY(store.hasIndexes("session"));
    const QueryResult r = store.select("SELECT artist_pk, artist_nme, artist_txt, memb_txt FROM artist");
    QVERIFY(r.ok);
    QCOMPARE(r.rows.size(), 1);
    QCOMPARE(r.rows[0].value(0).toLongLong(), 7);
    QCOMPARE(r.rows[0].value(1).toString().trimmed(), QStringLiteral("Ørjan Fält"));
    QCOMPARE(r.rows[0].value(2).toString(), QStringLiteral("Line one\nLine two"));
    // The check's reindex keeps its log in the data folder.
    QVERIFY(QFileInfo::exists(QDir(settings.dataFolder).filePath(QLatin1String(dbcmaint::LogFile))));
}

QTEST_GUILESS_MAIN(tst_firststart)
#include "tst_firststart.moc"
