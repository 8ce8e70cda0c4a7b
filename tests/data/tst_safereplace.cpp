/*
 * Checks that a file is replaced whole or not at all, and that changes made by several processes
 * follow one another. For the tests with a second process the program starts itself again with
 * --hold; main then runs holdLock instead of the tests. That child changes the file inside
 * safereplace::update, prints "locked" once it is in the callback, and sleeps there, so the parent
 * knows the lock is held before it makes its own update.
 */
#include "data/core/safereplace.h"

#include "smallfilesystem.h"
#include "tempworkdir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace bw;
using bw::test::TempWorkDir;

// Files replaced as a whole: new content or, after a failed write, the old
// file exactly as it was.
class tst_safereplace : public QObject {
    Q_OBJECT
private slots:
    void replacesContentAndKeepsPermissions();
    void failedWriteLeavesOldFile_data();
    void failedWriteLeavesOldFile();
    void updateSeesCurrentContent();
    void updateMayLeaveFileAlone();
    void updateWaitsForAnotherCopy();
    void copyKilledWhileWritingBlocksNobody();

private:
    // Another copy that changes `path` and holds the lock for `ms`.
    bool startHolder(QProcess &holder, const QString &path, int ms);
};

bool tst_safereplace::startHolder(QProcess &holder, const QString &path, int ms)
{
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), path, QString::number(ms)});
    // The line is printed from inside the child's update callback, so true means the lock is held
    // at this moment and not merely that the process has started.
    return holder.waitForReadyRead(20000) && holder.readLine().trimmed() == "locked";
}

void tst_safereplace::replacesContentAndKeepsPermissions()
{
    TempWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.frx"));
    dir.write(QStringLiteral("layout.frx"), "old");
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    QString error;
    QVERIFY2(safereplace::write(path, "new content", &error), qPrintable(error));
    QCOMPARE(dir.read(QStringLiteral("layout.frx")), QByteArray("new content"));
    // Qt reports the owner's rights twice, as Owner and as User bits; the mask drops the Owner
    // bits so that only User, Group and Other are compared.
    QCOMPARE(QFile::permissions(path) & 0x0FFF,
             QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup));
    // A missing file is created.
    QVERIFY(safereplace::write(dir.filePath(QStringLiteral("fresh.txt")), "x", &error));
    QCOMPARE(dir.read(QStringLiteral("fresh.txt")), QByteArray("x"));
}

void tst_safereplace::failedWriteLeavesOldFile_data()
{
    test::addFullDiskRows();
}

void tst_safereplace::failedWriteLeavesOldFile()
{
    QFETCH(bool, onTmpfs);
    TempWorkDir dir;
    test::SmallFileSystem disk(dir.filePath(QStringLiteral("disk")));
    if (onTmpfs && !disk.isValid())
        QSKIP(qPrintable(disk.why()));
    const QString folder = onTmpfs ? disk.path() : dir.path();
    const QString path = QDir(folder).filePath(QStringLiteral("brindle.ini"));
    const QByteArray old = "[BRINDLE]\r\n[FILE PATHS]\r\nDATAPATH=/studio/data\r\n";
    {
        // The inner block closes the file, which flushes the old content to disk before the
        // replacement starts.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    // The new content begins with the old bytes, so a cut-off write could look right at its start;
    // the comparison of the whole file below would still show it.
    const QByteArray longer = old + "NOTES=" + QByteArray(200000, 'n') + "\r\n";
    QString error;
    // Starts as true, so the check below passes only if write ran and reported failure.
    bool written = true;
    QVERIFY(test::onFullDisk(onTmpfs, disk, 4096, [&] { written = safereplace::write(path, longer, &error); }));
    QVERIFY(!written);
    QVERIFY2(error.contains(path), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    // No half-written file is left beside it.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("filler"));
    QCOMPARE(left, QStringList{QStringLiteral("brindle.ini")});
}

void tst_safereplace::updateSeesCurrentContent()
{
    TempWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    // The starting value shows that the callback ran: for a missing file it must have been
    // replaced by empty content.
    QByteArray seen = "unset";
    QVERIFY(safereplace::update(path, [&](QByteArray &content) {
        seen = content;
        content = "first";
        return true;
    }));
    QCOMPARE(seen, QByteArray());
    QVERIFY(safereplace::update(path, [&](QByteArray &content) {
        seen = content;
        content += " second";
        return true;
    }));
    QCOMPARE(seen, QByteArray("first"));
    QCOMPARE(dir.read(QStringLiteral("notes.txt")), QByteArray("first second"));
    QVERIFY(QFile::exists(safereplace::lockFileOf(path)));
}

void tst_safereplace::updateMayLeaveFileAlone()
{
    TempWorkDir dir;
    dir.write(QStringLiteral("notes.txt"), "kept");
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    const QDateTime before = QFileInfo(path).lastModified();
    // A callback that returns false asks for no write, and update still reports success.
    QVERIFY(safereplace::update(path, [](QByteArray &) { return false; }));
    QCOMPARE(dir.read(QStringLiteral("notes.txt")), QByteArray("kept"));
    // The time is compared too, since writing the same bytes again would leave the content equal.
    QCOMPARE(QFileInfo(path).lastModified(), before);
}

void tst_safereplace::updateWaitsForAnotherCopy()
{
    TempWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("brindle.ini"));
    dir.write(QStringLiteral("brindle.ini"), "start");
    QProcess holder;
    QVERIFY(startHolder(holder, path, 700));
    // The other copy's change is read before this one is made: both stay.
    QElapsedTimer took;
    took.start();
    QVERIFY(safereplace::update(path, [](QByteArray &content) {
        content += " mine";
        return true;
    }));
    // The child sleeps 700 ms from the moment it reports the lock; the limit of 300 allows for the
    // delay before the timer starts here.
    QVERIFY(took.elapsed() >= 300);
    QVERIFY(holder.waitForFinished(20000));
    QCOMPARE(holder.exitCode(), 0);
    // "theirs" stands before "mine" only if the content was read after the child had let go; an
    // earlier read would have lost the child's word.
    QCOMPARE(dir.read(QStringLiteral("brindle.ini")), QByteArray("start theirs mine"));
}

void tst_safereplace::copyKilledWhileWritingBlocksNobody()
{
    TempWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("brindle.ini"));
    dir.write(QStringLiteral("brindle.ini"), "start");
    QProcess holder;
    // The child would hold the lock for 60 seconds, so finishing within 5 shows that its death
    // released the lock, not the end of its sleep.
    QVERIFY(startHolder(holder, path, 60000));
    ::kill(pid_t(holder.processId()), SIGKILL);
    QVERIFY(holder.waitForFinished(20000));
    // Its lock went with it, and its unfinished change was never seen.
    QElapsedTimer took;
    took.start();
    QVERIFY(safereplace::update(path, [](QByteArray &content) {
        content += " mine";
        return true;
    }));
    QVERIFY(took.elapsed() < 5000);
    QCOMPARE(dir.read(QStringLiteral("brindle.ini")), QByteArray("start mine"));
}

// The other copy: appends " theirs" under the lock, which it holds `ms` long.
static int holdLock(const QString &path, int ms)
{
    return safereplace::update(path, [ms](QByteArray &content) {
        content += " theirs";
        std::printf("locked\n");
        // Output to a pipe is held back in a buffer; without the flush the parent would not see
        // the line until the sleep was over.
        std::fflush(stdout);
        QThread::msleep(ulong(ms));
        return true;
    }) ? 0 : 1;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Four arguments are the program, --hold, the path and the milliseconds; anything else goes to
    // the test runner.
    if (argc == 4 && std::strcmp(argv[1], "--hold") == 0)
        return holdLock(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    tst_safereplace test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_safereplace.moc"
