/*
 * Makes writes fail for tests in two ways: on a tmpfs that is mounted and then filled up, or under
 * a lowered file size limit for the process. Mounting stops at the first step that fails and keeps
 * its reason in m_why. onFullDisk picks the way by the flag that addFullDiskRows puts in each row,
 * then runs the caller's write under it.
 */
#include "smallfilesystem.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace bw::test {

SmallFileSystem::SmallFileSystem(const QString &mountPoint, int kilobytes, bool readOnly)
    : m_path(mountPoint)
{
    if (::geteuid() != 0) {
        m_why = QStringLiteral("mounting a small file system needs root");
        return;
    }
    if (!QDir().mkpath(mountPoint)) {
        m_why = QStringLiteral("the folder %1 cannot be made").arg(mountPoint);
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
    if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0),
                options.constData()) != 0) {
        m_why = QStringLiteral("tmpfs cannot be mounted here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallFileSystem::~SmallFileSystem()
{
    // A lazy unmount detaches the folder even while a file on it is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

QString SmallFileSystem::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

bool SmallFileSystem::fill()
{
    const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(512, 'f');
    bool full = false;
    // A short or failed write means full. The cap of 1000000 blocks, 512000000 bytes, ends the
    // loop on a larger file system, and fill() then returns false.
    for (int i = 0; i < 1000000 && !full; ++i) {
        if (::write(fd, block.constData(), block.size()) != block.size())
            full = true;
    }
    // The last bytes of the last page.
    while (full && ::write(fd, "f", 1) == 1) {
    }
    ::close(fd);
    return full;
}

FileSizeLimit::FileSizeLimit(long bytes)
{
    // The signal a too-long write raises is ignored: the write fails instead.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &m_previous);
    struct rlimit limit = m_previous;
    // Only the soft limit drops; the hard one stays, so the destructor can raise the soft one
    // again without privileges.
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_handler);
}

void addFullDiskRows()
{
    QTest::addColumn<bool>("onTmpfs");
    QTest::newRow("full file system") << true;
    QTest::newRow("file size limit") << false;
}

bool onFullDisk(bool onTmpfs, SmallFileSystem &disk, long limit, const std::function<void()> &write)
{
    if (onTmpfs) {
        if (!disk.fill())
            return false;
        write();
        return true;
    }
    // Lasts until the return, so the old limit is back before the caller checks results.
    FileSizeLimit limited(limit);
    write();
    return true;
}

} // namespace bw::test
