/*
 * Damages table files and SQLite databases on purpose and checks what the repair makes of them.
 * The table tests call tablerepair::repair() directly. The database tests go the user's way:
 * opening a table fails, the handler asks through a scripted prompter and the file is rebuilt
 * beside a dated backup. Answers must be queued before the failing call, since the questions come
 * up inside it. The shared store lives on between tests and is closed around each one.
 */
#include "tst_errorsupport.h"

#include "shell/error/errorhandler.h"
#include "shell/error/tablerepair.h"

#include "data/core/prompt.h"
#include "data/dbf/dbftable.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/store/exclusivedatabase.h"
#include "data/store/store.h"

#include "support/tempworkdir.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QtEndian>

using namespace bw;

namespace {
// The studio's database as the store makes it, with enough clients to
// fill many pages, so that damaged pages in the middle lose only some.
StoreSettings studioDatabase(const QString &folder, int rows)
{
    // The settings are returned even if the store cannot be opened; callers notice through the
    // checks on the file that follow. The local store is gone on return, before anyone damages the
    // file.
    StoreSettings settings;
    settings.dataFolder = folder;
    Store store(settings);
    if (!store.open())
        return settings;
    const TableDef def = *Schema::brindle().table(QStringLiteral("artist"));
    store.createTable(def);
    QList<StoredRow> stored;
    for (int i = 1; i <= rows; ++i) {
        StoredRow row;
        // The notes take over 300 characters a row, so 3000 rows fill more than 200 pages of 4096
        // bytes with about 13 rows each. Three lost pages then cost some dozens of rows, not the
        // table.
        for (const Field &f : def.fields) {
            if (f.name == QLatin1String("artist_pk"))
                row.values << i;
            else if (f.name == QLatin1String("artist_nme"))
                row.values << QStringLiteral("Artist %1").arg(i);
            else if (f.name == QLatin1String("artist_txt"))
                row.values << QString(QStringLiteral("notes %1 ").arg(i) + QString(300, u'x'));
            else
                row.values << QVariant();
        }
        stored << row;
    }
    store.insertRows(def, stored);
    return settings;
}

// Overwrites three pages in the middle of the file; returns the damaged bytes.
QByteArray damageMiddle(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return QByteArray();
    QByteArray bytes = f.readAll();
    const qsizetype page = 4096;
    // Rounds down to a page boundary: 1,000,000 bytes hold 244 whole pages, so the damage starts
    // at page offset 122, byte 499,712. The file needs at least five pages, or the fill would run
    // past the end of the array. The first page, with SQLite's header, stays intact so that the
    // file is still recognised as a database.
    const qsizetype at = (bytes.size() / page / 2) * page;
    std::fill(bytes.begin() + at, bytes.begin() + at + 3 * page, char(0x5A));
    // readAll() left the position at the end; without the seek the bytes would be appended.
    f.seek(0);
    f.write(bytes);
    return bytes;
}

// Returns the rows of SQLite's integrity check, which is the single row "ok" for a sound file. The
// count goes to *artists, or -1 if it cannot be read; if the file does not open, *artists keeps
// its value and the list is empty.
QStringList readDatabase(const QString &file, qint64 *artists)
{
    QStringList findings;
    {
        // The inner block ends the life of the connection and its query before removeDatabase() is
        // called.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "read");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec("PRAGMA integrity_check");
            while (q.next())
                findings << q.value(0).toString();
            q.exec("SELECT count(*) FROM artist_rows");
            *artists = q.next() ? q.value(0).toLongLong() : -1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("read");
    return findings;
}

// Callers put a 2 after the base name, as in "contacts2*.dbf": it matches the year that starts the
// stamp and leaves out contacts.dbf itself.
QStringList backups(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files);
}
} // namespace

class TestErrorRepair : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void damagedTableIsBackedUpAndRebuilt();
    void damagedDatabaseIsBackedUpAndRebuilt();
    void databaseOpenInAnotherCopyIsLeftAlone();
    void failureWithoutFileOffersNoRepair();
    void unreadableFileIsLeftAloneAndReported();
};

void TestErrorRepair::init()
{
    // Starts every test without a shared store, so that the next table opened has to open the
    // database file anew.
    Store::closeShared();
}

void TestErrorRepair::cleanup()
{
    Store::closeShared();
    // Puts back default settings so that no later test opens a store in this one's folder.
    Store::setSharedSettings(StoreSettings());
}

// The repair tool on a damaged table file: nothing but the file is given.
void TestErrorRepair::damagedTableIsBackedUpAndRebuilt()
{
    test::TempWorkDir dir;
    const QString table = dir.filePath("contacts.dbf");
    {
        DbfTable t = DbfTable::create(table, {DbfField::integer("CONT_PK"), DbfField::memo("CONT_TXT")});
        for (int i = 1; i <= 5; ++i)
            QVERIFY(t.append({{"CONT_PK", i}, {"CONT_TXT", QString("note %1").arg(i)}}));
        // Indexes start at 0, so this is the third record, while the repair's messages count from
        // 1. It has to come through the repair still marked as deleted.
        QVERIFY(t.markDeleted(2));
    }
    // Record 2 points far behind its memo file; the last record is cut off.
    QByteArray bytes = dir.read("contacts.dbf");
    // The records start after a 32-byte header, 32 bytes for each of the two fields, a terminator
    // and 263 more bytes: 360 in all. A record is 9 bytes long: a deletion flag, a 4-byte integer
    // and a 4-byte memo pointer. Skipping record 1 (9) and the flag and integer of record 2 (5)
    // gives byte 374, its memo pointer.
    const int header = 32 + 2 * 32 + 1 + 263;
    qToLittleEndian<quint32>(99999, bytes.data() + header + 9 + 5);
    // Five bytes reach into the 9-byte last record even if an end-of-file mark follows it, so four
    // complete records remain against the five the header claims.
    bytes.chop(5);
    dir.write("contacts.dbf", bytes);
    const QByteArray damaged = bytes;

    const RepairResult result = tablerepair::repair(table, QDateTime::currentDateTime());
    QVERIFY2(result.repaired, qPrintable(result.error));
    // Record 2 counts as recovered although its memo is lost, and so does the deleted third
    // record.
    QCOMPARE(result.recovered, 4);
    QVERIFY2(result.lost.contains("The table claims 5 records but holds only 4 complete ones."),
             qPrintable(result.lost.join('\n')));
    QVERIFY2(result.lost.contains("Record 2: CONT_TXT: The memo pointer 99999 lies outside the memo file."),
             qPrintable(result.lost.join('\n')));

    const QStringList copies = backups(dir.path(), "contacts2*.dbf");
    QCOMPARE(copies.size(), 1);
    QVERIFY(QRegularExpression("^contacts\\d{14}\\.dbf$").match(copies.first()).hasMatch());
    QCOMPARE(dir.filePath(copies.first()), result.backup);
    // The backup must hold the damaged bytes, so it has to be taken before anything is rewritten.
    // The memo file is copied along with the table.
    QCOMPARE(dir.read(copies.first()), damaged);
    QCOMPARE(backups(dir.path(), "contacts2*.fpt").size(), 1);

    DbfTable t = DbfTable::open(table);
    QCOMPARE(t.problems(), QStringList());
    QCOMPARE(t.recordCount(), 4);
    QStringList problems;
    QCOMPARE(t.record(0, &problems).value("CONT_TXT"), QVariant("note 1"));
    // Only the lost memo becomes empty; the record keeps its place, so the ones after it keep
    // their indexes.
    QCOMPARE(t.record(1, &problems).value("CONT_TXT"), QVariant(QString()));
    QCOMPARE(t.record(3, &problems).value("CONT_TXT"), QVariant("note 4"));
    QCOMPARE(problems, QStringList());
    QVERIFY(t.isDeleted(2));
}

// A really damaged brindle.db, met by opening a table: the store hands the
// file to the handler, which offers the repair and carries it out.
void TestErrorRepair::damagedDatabaseIsBackedUpAndRebuilt()
{
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    const StoreSettings settings = studioDatabase(dir.path(), 3000);
    const QString file = settings.databaseFile();
    const QByteArray bytes = damageMiddle(file);
    QVERIFY(!bytes.isEmpty());
    qint64 before = 0;
    // Makes sure that the damage shows before the repair is put to the test.
    QVERIFY(readDatabase(file, &before).first() != "ok");

    Store::setSharedSettings(settings);
    ScopedScriptedPrompter prompter;
    // Yes accepts the repair, Ok closes the report on what was lost.
    prompter.queue({Answer::Yes, Answer::Ok});
    on_error();
    DataSession ds;
    QVERIFY(!usetable(ds, QStringLiteral("artist"))); // the failing open is not retried
    QCOMPARE(prompter.asked().size(), 2);
    QCOMPARE(prompter.asked().at(0).text,
             "The file " + QDir::toNativeSeparators(file) + " has become corrupted--do you want the system to repair it?");
    QCOMPARE(prompter.asked().at(0).title, QStringLiteral("Corrupt Table Detected"));
    const QString report = prompter.asked().at(1).text;
    QVERIFY2(report.contains("What could not be read:"), qPrintable(report));
    QCOMPARE(prompter.asked().at(1).icon, Icon::Exclamation);
    QVERIFY(hooks.endedWith.isEmpty());
    // The handler must still be in place after a repair, for the errors that come later.
    QVERIFY(failure::installed());

    QCOMPARE(backups(dir.path(), "brindle2*.db").size(), 1);
    QVERIFY(QRegularExpression("^brindle\\d{14}\\.db$").match(backups(dir.path(), "brindle2*.db").first()).hasMatch());
    // Byte for byte the damaged file, so nothing was changed before the copy was made.
    QCOMPARE(dir.read(backups(dir.path(), "brindle2*.db").first()), bytes);
    qint64 artists = 0;
    QCOMPARE(readDatabase(file, &artists), QStringList{"ok"});
    // Fewer than 3000 proves that rows were really lost, more than 2800 that the loss stayed near
    // the damaged pages.
    QVERIFY2(artists > 2800 && artists < 3000, qPrintable(QString::number(artists)));
    // The program goes on with the repaired file.
    QVERIFY(usetable(ds, QStringLiteral("artist")));
    QCOMPARE(ds.cursor(QStringLiteral("artist"))->reccount(), int(artists));
    // Still the two questions from before: the second opening raised no new error.
    QCOMPARE(prompter.asked().size(), 2);
}

// Another copy of the program (the real one, sitting at its main window
// with no table open) has the database open: the repair is refused and the
// file left as it is; once that copy has ended, the repair runs.
void TestErrorRepair::databaseOpenInAnotherCopyIsLeftAlone()
{
    // The real program is taken from the build folder named by BW_BINARY_DIR; the test fails here
    // if that is unset or the program was not built.
    const QString program = qEnvironmentVariable("BW_BINARY_DIR") + QStringLiteral("/src/shell/brindlework");
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    const QString work = dir.filePath("work");
    QVERIFY(QDir().mkpath(work + "/data"));
    const StoreSettings settings = studioDatabase(work + "/data", 3000);
    const QString file = settings.databaseFile();

    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the child run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("BW_NO_SPLASH_WAIT", "1");
    other.setProcessEnvironment(env);
    other.start(program, {work});
    QVERIFY(other.waitForStarted());
    // The other copy has the database open once exclusive use is refused.
    QTRY_VERIFY_WITH_TIMEOUT(!ExclusiveDatabase(file).held(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(work + "/config.fpw"), 30000);
    QTest::qWait(1500); // its start-up has read what it reads
    // The damage comes only after the other copy has started up, or that copy would run into it
    // itself.
    const QByteArray bytes = damageMiddle(file);
    QVERIFY(!bytes.isEmpty());

    Store::setSharedSettings(settings);
    ScopedScriptedPrompter prompter;
    // Yes to the repair, Ok to the refusal, then two times No for the program error that follows
    // because the file is still damaged.
    prompter.queue({Answer::Yes, Answer::Ok, Answer::No, Answer::No});
    on_error();
    {
        DataSession ds;
        QVERIFY(!usetable(ds, QStringLiteral("artist")));
    }
    QVERIFY(prompter.asked().size() >= 2);
    QCOMPARE(prompter.asked().at(1).text,
             "The file " + QDir::toNativeSeparators(file)
                 + " is in use by another copy of the program. Ask every other user to exit the application, "
                   "then try the repair again; the file was left as it is.");
    QCOMPARE(prompter.asked().at(1).icon, Icon::Stop);
    // A refused repair may neither touch the file nor leave a backup behind.
    QCOMPARE(dir.read("work/data/brindle.db"), bytes);
    QVERIFY(backups(work + "/data", "brindle2*.db").isEmpty());
    QCOMPARE(hooks.endedWith, QList<int>{1}); // then the program error: no repair, no going on

    other.terminate();
    QVERIFY(other.waitForFinished(30000));
    // Exit code 0 means that the copy closed in an orderly way when asked to end, so its hold on
    // the database is gone.
    QCOMPARE(other.exitCode(), 0);

    // The second round starts afresh: the store is closed so that the open hits the damage again,
    // the records of the first round are cleared, new answers are queued and the handler is set up
    // once more.
    Store::closeShared();
    hooks.endedWith.clear();
    prompter.clear();
    prompter.queue({Answer::Yes, Answer::Ok});
    on_error();
    DataSession ds;
    QVERIFY(!usetable(ds, QStringLiteral("artist")));
    QCOMPARE(prompter.asked().size(), 2);
    // The same question and the same Yes now lead to the repair, so the other copy was the only
    // obstacle.
    QVERIFY(prompter.asked().at(1).text.startsWith("The file " + file + " was repaired;"));
    QCOMPARE(backups(work + "/data", "brindle2*.db").size(), 1);
    qint64 artists = 0;
    QCOMPARE(readDatabase(file, &artists), QStringList{"ok"});
    QVERIFY(usetable(ds, QStringLiteral("artist")));
    QVERIFY(hooks.endedWith.isEmpty());
}

// A failure that names no file (a table missing fields, a server database):
// no repair is offered, the error is reported.
void TestErrorRepair::failureWithoutFileOffersNoRepair()
{
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    ScopedScriptedPrompter prompter;
    prompter.queue({Answer::No, Answer::No});
    on_error();
    // The five values are number, message, code, program and line; none of them gives the handler
    // a file to repair. The first title asked must therefore be the program error's, and the
    // failing call is aborted.
    const Failure f{2091, "Table ARTIST lacks the field(s) GENRE_DSC; run the structure check.",
                    "USE artist ALIAS ARTIST SHARED", "usetable", 0};
    QCOMPARE(handleerror(f), Resolution::Abort);
    QCOMPARE(prompter.asked().size(), 2);
    QCOMPARE(prompter.asked().at(0).title, QStringLiteral("Program Error"));
    QCOMPARE(hooks.endedWith, QList<int>{1});
}

void TestErrorRepair::unreadableFileIsLeftAloneAndReported()
{
    test::TempWorkDir dir;
    dir.write("rates.dbf", "xx");
    // The bare name relies on the test folder being the current directory. It comes back in the
    // message just as it was given.
    const RepairResult result = tablerepair::repair("rates.dbf", QDateTime::currentDateTime());
    QVERIFY(!result.repaired);
    QCOMPARE(result.error, "The table rates.dbf is damaged: The file is too short to be a table.");
    // A file that cannot be read as a table must keep its content, here two bytes.
    QCOMPARE(dir.read("rates.dbf"), QByteArray("xx"));
}

QTEST_GUILESS_MAIN(TestErrorRepair)
#include "tst_errorrepair.moc"
