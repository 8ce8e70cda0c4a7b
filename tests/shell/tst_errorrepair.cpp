#include "tst_errorsupport.h"

#include "shell/error/errorhandler.h"

#include "data/core/prompt.h"
#include "data/dbf/dbftable.h"

#include "support/tempworkdir.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QtEndian>

using namespace bw;

namespace {
// A database whose rows fill many pages, so that one damaged page in the
// middle loses only some of them.
void makeDatabase(const QString &file, int rows)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("PRAGMA page_size = 4096"));
        QVERIFY(q.exec("CREATE TABLE sessions (sess_pk INTEGER PRIMARY KEY, sess_nme TEXT)"));
        QVERIFY(q.exec("CREATE TABLE studio (name TEXT)"));
        QVERIFY(q.exec("INSERT INTO studio VALUES ('Blue Room')"));
        db.transaction();
        q.prepare("INSERT INTO sessions (sess_pk, sess_nme) VALUES (?, ?)");
        for (int i = 1; i <= rows; ++i) {
            q.addBindValue(i);
            q.addBindValue(QString(QString("session %1 ").arg(i) + QString(100, u'x')));
            QVERIFY(q.exec());
        }
        db.commit();
        QVERIFY(q.exec("CREATE INDEX sess_nme ON sessions (sess_nme)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("make");
}

QStringList readDatabase(const QString &file, qint64 *sessions)
{
    QStringList findings;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "read");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec("PRAGMA integrity_check");
            while (q.next())
                findings << q.value(0).toString();
            q.exec("SELECT count(*) FROM sessions");
            *sessions = q.next() ? q.value(0).toLongLong() : -1;
            q.exec("SELECT name FROM studio");
            findings << (q.next() ? q.value(0).toString() : QString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("read");
    return findings;
}

QStringList backups(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files);
}
} // namespace

class TestErrorRepair : public QObject {
    Q_OBJECT
private slots:
    void damagedTableIsBackedUpAndRebuilt();
    void damagedDatabaseIsBackedUpAndRebuilt();
    void unreadableFileIsLeftAloneAndReported();
};

void TestErrorRepair::damagedTableIsBackedUpAndRebuilt()
{
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    const QString table = dir.filePath("contacts.dbf");
    {
        DbfTable t = DbfTable::create(table, {DbfField::integer("CONT_PK"), DbfField::memo("CONT_TXT")});
        for (int i = 1; i <= 5; ++i)
            QVERIFY(t.append({{"CONT_PK", i}, {"CONT_TXT", QString("note %1").arg(i)}}));
        QVERIFY(t.markDeleted(2));
    }
    // Record 2 points far behind its memo file; the last record is cut off.
    QByteArray bytes = dir.read("contacts.dbf");
    const int header = 32 + 2 * 32 + 1 + 263;
    qToLittleEndian<quint32>(99999, bytes.data() + header + 9 + 5);
    bytes.chop(5);
    dir.write("contacts.dbf", bytes);
    const QByteArray damaged = bytes;

    QStringList reopened;
    errorHooks().reopenRepaired = [&reopened](const QString &file) { reopened << file; };
    ScopedScriptedPrompter prompter;
    prompter.queue({Answer::Yes, Answer::Ok});
    on_error();
    const Resolution r = handleerror(Failure{2091, "File '" + table + "' is corrupted.", "use contacts", "usetable", 9});
    QCOMPARE(r, Resolution::Ignore);
    QVERIFY(hooks.endedWith.isEmpty());
    QVERIFY(failure::installed());
    QCOMPARE(reopened, QStringList{table});
    QCOMPARE(prompter.asked().at(0).text,
             "The file " + table + " has become corrupted--do you want the system to repair it?");
    const QString report = prompter.asked().at(1).text;
    QVERIFY2(report.contains("4 rows were kept"), qPrintable(report));
    QVERIFY2(report.contains("The table claims 5 records but holds only 4 complete ones."), qPrintable(report));
    QVERIFY2(report.contains("Record 2: CONT_TXT: The memo pointer 99999 lies outside the memo file."), qPrintable(report));

    const QStringList copies = backups(dir.path(), "contacts2*.dbf");
    QCOMPARE(copies.size(), 1);
    QVERIFY(QRegularExpression("^contacts\\d{14}\\.dbf$").match(copies.first()).hasMatch());
    QCOMPARE(dir.read(copies.first()), damaged);
    QCOMPARE(backups(dir.path(), "contacts2*.fpt").size(), 1);

    DbfTable t = DbfTable::open(table);
    QCOMPARE(t.problems(), QStringList());
    QCOMPARE(t.recordCount(), 4);
    QStringList problems;
    QCOMPARE(t.record(0, &problems).value("CONT_TXT"), QVariant("note 1"));
    QCOMPARE(t.record(1, &problems).value("CONT_TXT"), QVariant(QString()));
    QCOMPARE(t.record(3, &problems).value("CONT_TXT"), QVariant("note 4"));
    QCOMPARE(problems, QStringList());
    QVERIFY(t.isDeleted(2));
}

void TestErrorRepair::damagedDatabaseIsBackedUpAndRebuilt()
{
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    const QString file = dir.filePath("brindle.db");
    makeDatabase(file, 3000);
    // Overwrite one page of the sessions table in the middle of the file.
    QByteArray bytes = dir.read("brindle.db");
    const int page = 4096;
    QVERIFY(bytes.size() > 80 * page);
    std::fill(bytes.begin() + 40 * page, bytes.begin() + 41 * page, char(0x5A));
    dir.write("brindle.db", bytes);
    qint64 before = 0;
    QVERIFY(readDatabase(file, &before).first() != "ok");

    ScopedScriptedPrompter prompter;
    prompter.queue({Answer::Yes, Answer::Ok});
    on_error();
    QCOMPARE(handleerror(Failure{2091, "Database 'brindle.db' is corrupted.", "", "loadRows", 0}), Resolution::Ignore);
    QCOMPARE(prompter.asked().size(), 2);
    const QString report = prompter.asked().at(1).text;
    QVERIFY2(report.contains("What could not be read:"), qPrintable(report));
    QCOMPARE(prompter.asked().at(1).icon, Icon::Exclamation);

    QCOMPARE(backups(dir.path(), "brindle2*.db").size(), 1);
    QCOMPARE(dir.read(backups(dir.path(), "brindle2*.db").first()), bytes);
    qint64 sessions = 0;
    const QStringList after = readDatabase(file, &sessions);
    QCOMPARE(after, QStringList({"ok", "Blue Room"}));
    QVERIFY2(sessions > 2900 && sessions < 3000, qPrintable(QString::number(sessions)));
}

void TestErrorRepair::unreadableFileIsLeftAloneAndReported()
{
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    dir.write("rates.dbf", "xx");
    ScopedScriptedPrompter prompter;
    prompter.queue({Answer::Yes, Answer::Ok, Answer::No, Answer::No});
    on_error();
    QCOMPARE(handleerror(Failure{2091, "File 'rates.dbf' is corrupted.", "", "", 0}), Resolution::Abort);
    QCOMPARE(prompter.asked().at(1).text,
             "The file rates.dbf could not be repaired: The table rates.dbf is damaged: The file is too short to be a table.");
    QCOMPARE(dir.read("rates.dbf"), QByteArray("xx"));
    QCOMPARE(hooks.endedWith, QList<int>{1});
    QVERIFY(QFile::exists(dir.filePath("errorlog.log")));
}

QTEST_GUILESS_MAIN(TestErrorRepair)
#include "tst_errorrepair.moc"
