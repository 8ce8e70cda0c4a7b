/*
 * Checks the wait that separates two attempts at a locked record. LockWait::wait() returns true
 * when a key cut it short and false when its seconds ran out, and the first tests pin down both
 * results. The input test then sends clicks and keys to a screen while a modal note covers it, to
 * prove that the screen survives for the retry. The last test runs the whole loop through
 * failure::guarded() against a real SQLite lock held by a second process.
 */
#include "tst_errorsupport.h"

#include "shell/error/errorhandler.h"
#include "shell/error/lockwait.h"

#include "data/core/prompt.h"

#include "support/tempworkdir.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QPointer>
#include <QTimer>

using namespace bw;

class TestErrorLockWait : public QObject {
    Q_OBJECT
private slots:
    void keyPressEndsTheWait();
    void waitRunsItsCourseWithoutKey();
    void inputCannotReachTheWaitingScreen_data();
    void inputCannotReachTheWaitingScreen();
    void recordHeldByAnotherProcessIsRetriedUntilReleased();
};

// The target is a plain QObject, not the note or even a widget, so a key delivered to an unrelated
// object must end the wait as well. A missed key shows as a run of a full minute and a false
// result.
void TestErrorLockWait::keyPressEndsTheWait()
{
    QObject target;
    QTimer::singleShot(50, &target, [&target] {
        // The event is on the heap because postEvent() takes ownership and deletes it after
        // delivery.
        QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
    });
    QVERIFY(LockWait().wait(60));
}

void TestErrorLockWait::waitRunsItsCourseWithoutKey()
{
    QVERIFY(!LockWait().wait(1));
    // The result is random, so the range of 1 to 4 seconds is sampled fifty times.
    for (int i = 0; i < 50; ++i) {
        const int seconds = LockWait::randomSeconds();
        QVERIFY(seconds >= 1 && seconds <= 4);
    }
}

void TestErrorLockWait::inputCannotReachTheWaitingScreen_data()
{
    // endsEarly is also the expected return value of wait(): keys end it whatever they would have
    // done on the screen, mouse clicks do not.
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("endsEarly");
    QTest::newRow("click on the screen's close button") << "click" << false;
    QTest::newRow("double click") << "double click" << false;
    QTest::newRow("key typed into the screen") << "key" << true;
    QTest::newRow("the screen's close shortcut") << "shortcut" << true;
}

void TestErrorLockWait::inputCannotReachTheWaitingScreen()
{
    QFETCH(QString, input);
    QFETCH(bool, endsEarly);
    // A screen whose commit waits: every way the user could close it.
    auto *screen = new QWidget;
    // WA_DeleteOnClose destroys the screen when it is closed, which turns this pointer null; that
    // is how the test sees a close that slipped through.
    QPointer<QWidget> alive(screen);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    auto *closeButton = new QPushButton(QStringLiteral("Close"), screen);
    connect(closeButton, &QPushButton::clicked, screen, &QWidget::close);
    auto *edit = new QLineEdit(screen);
    edit->move(0, 40);
    auto *closeAction = new QAction(screen);
    closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    screen->addAction(closeAction);
    connect(closeAction, &QAction::triggered, screen, &QWidget::close);
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    edit->setFocus();

    LockWait wait;
    bool noteShown = false;
    bool noteModal = false;
    // This fires inside the event loop that wait() runs, the only time when the note exists and
    // input could reach the screen. The references stay valid because wait() is called further
    // down in the same function.
    QTimer::singleShot(200, screen, [&] {
        noteShown = wait.note() && wait.note()->isVisible();
        noteModal = QApplication::activeModalWidget() == wait.note();
        if (input == QLatin1String("click"))
            QTest::mouseClick(closeButton, Qt::LeftButton);
        else if (input == QLatin1String("double click"))
            QTest::mouseDClick(closeButton, Qt::LeftButton);
        else if (input == QLatin1String("key"))
            QTest::keyClick(edit, Qt::Key_A);
        else
            QTest::keyClick(edit, Qt::Key_W, Qt::ControlModifier);
    });
    QElapsedTimer took;
    took.start();
    // Input is sent at 200 ms of a 2 second wait, so an early end must come well under the 1800 ms
    // allowed below, while a full wait cannot.
    QCOMPARE(wait.wait(2), endsEarly);
    if (endsEarly)
        QVERIFY(took.elapsed() < 1800);
    QVERIFY(noteShown);
    QVERIFY(noteModal);
    QVERIFY(!wait.note());
    // The screen is still there for the retry, and nothing was typed into it.
    QVERIFY(alive);
    QVERIFY(screen->isVisible());
    QCOMPARE(edit->text(), QString());
    // After the wait the same click closes it.
    QTest::mouseClick(closeButton, Qt::LeftButton);
    // Deletion on close is deferred to the event loop, so the pointer has to be polled rather than
    // tested once.
    QTRY_VERIFY(!alive);
}

void TestErrorLockWait::recordHeldByAnotherProcessIsRetriedUntilReleased()
{
    test::TempWorkDir dir;
    test::ErrorHandlerFixture hooks(dir.path());
    const QString file = dir.filePath("brindle.db");

    // Another copy of the program holds the write lock for a while.
    QProcess other;
    // With isolation_level=None Python opens no transactions of its own, so the explicit BEGIN
    // EXCLUSIVE holds the lock until COMMIT. The script blocks on its standard input in between,
    // which lets the test decide when the lock goes.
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
    // Without this handshake our first attempt could come before the lock and succeed at once.
    QCOMPARE(other.readLine().trimmed(), QByteArray("locked"));

    ScopedScriptedPrompter prompter;
    on_error();
    int attempts = 0;
    bool succeeded = false;
    {
        // The inner block makes the connection object and its queries go out of scope before
        // removeDatabase(), which needs the connection to be unused.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "mine");
        db.setDatabaseName(file);
        // With no busy timeout SQLite reports the lock at once, so the waiting under test is the
        // handler's and not the driver's.
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        QVERIFY(db.open());
        // guarded() runs this again after each wait. Attempt 1 meets the lock; attempt 2 asks for
        // the release but may still fail, as the other process needs time to commit. The count is
        // therefore checked as at least 2, not exactly 2.
        succeeded = failure::guarded([&](Failure &f) {
            if (++attempts == 2)
                other.write("release\n"); // the other user is done after our first wait
            QSqlQuery q(db);
            if (q.exec("BEGIN IMMEDIATE")) {
                q.exec("UPDATE tblnextkeys SET nkey = nkey + 1");
                return q.exec("COMMIT");
            }
            // RecordInUse is the number that leads to a silent wait and retry, so no question and
            // no log entry may appear at the end.
            f = Failure{err::RecordInUse, q.lastError().text(), "BEGIN IMMEDIATE", "newid", 1};
            return false;
        });
        QSqlQuery q(db);
        QVERIFY(q.exec("SELECT nkey FROM tblnextkeys"));
        QVERIFY(q.next());
        // The other process inserted 1 and a single successful update makes it 2; a retry that
        // applied the update twice would give 3.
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
