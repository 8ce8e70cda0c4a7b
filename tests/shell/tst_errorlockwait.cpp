#include "tst_errorsupport.h"

#include "shell/error/errorhandler.h"
#include "shell/error/lockwait.h"

#include "data/core/prompt.h"

#include "support/tempworkdir.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace bw;

class TestErrorLockWait : public QObject {
    Q_OBJECT
private slots:
    void keyPressEndsTheWait();
    void waitRunsItsCourseWithoutKey();
    void recordHeldByAnotherProcessIsRetriedUntilReleased();
};

void TestErrorLockWait::keyPressEndsTheWait()
{
    QObject target;
    QTimer::singleShot(50, &target, [&target] {
        QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
    });
    QVERIFY(LockWait().wait(60));
}

void TestErrorLockWait::waitRunsItsCourseWithoutKey()
{
    QVERIFY(!LockWait().wait(1));
    for (int i = 0; i < 50; ++i) {
        const int seconds = LockWait::randomSeconds();
        QVERIFY(seconds >= 1 && seconds <= 4);
    }
}

void TestErrorLockWait::recordHeldByAnotherProcessIsRetriedUntilReleased()
{
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    const QString file = dir.filePath("brindle.db");

    // Another copy of the program holds the write lock for a while.
    QProcess other;
    other.start(test::systemPython(), {"-c", R"py(
import sys, sqlite3, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute('CREATE TABLE IF NOT EXISTS tblnextkeys (ctable TEXT, nkey INTEGER)')
db.execute('BEGIN EXCLUSIVE')
db.execute("INSERT INTO tblnextkeys VALUES ('sessions', 1)")
print('locked', flush=True)
sys.stdin.readline()
db.execute('COMMIT')
)py", file});
    QVERIFY(other.waitForStarted());
    QVERIFY(other.waitForReadyRead(20000));
    QCOMPARE(other.readLine().trimmed(), QByteArray("locked"));

    ScopedScriptedPrompter prompter;
    on_error();
    int attempts = 0;
    bool succeeded = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "mine");
        db.setDatabaseName(file);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        QVERIFY(db.open());
        succeeded = failure::guarded([&](Failure &f) {
            if (++attempts == 2)
                other.write("release\n"); // the other user is done after our first wait
            QSqlQuery q(db);
            if (q.exec("BEGIN IMMEDIATE")) {
                q.exec("UPDATE tblnextkeys SET nkey = nkey + 1");
                return q.exec("COMMIT");
            }
            f = Failure{err::RecordInUse, q.lastError().text(), "BEGIN IMMEDIATE", "newid", 1};
            return false;
        });
        QSqlQuery q(db);
        QVERIFY(q.exec("SELECT nkey FROM tblnextkeys"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        db.close();
    }
    QSqlDatabase::removeDatabase("mine");
    QVERIFY(other.state() == QProcess::NotRunning || other.waitForFinished(20000));
    QCOMPARE(other.exitCode(), 0);
    QVERIFY(succeeded);
    QVERIFY2(attempts >= 2, qPrintable(QString::number(attempts)));
    QVERIFY(prompter.asked().isEmpty());
    QVERIFY(!QFile::exists(dir.filePath("errorlog.dbf")));
    QVERIFY(!QFile::exists(dir.filePath("errorlog.log")));
    QVERIFY(hooks.endedWith.isEmpty());
}

QTEST_MAIN(TestErrorLockWait)
#include "tst_errorlockwait.moc"
