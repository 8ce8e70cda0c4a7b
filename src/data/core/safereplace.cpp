#include "safereplace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace bw::safereplace {

namespace {

constexpr int LockWaitMs = 20000;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// An exclusive lock on the lock file beside a file, held until destroyed.
// Open-file-description locks go with the process: a copy that dies while
// holding one leaves nothing behind that blocks the others.
class FileLock {
public:
    explicit FileLock(const QString &path)
    {
        const QString name = lockFileOf(path);
        m_fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0) {
            m_error = QCoreApplication::translate("bw::safereplace", "The lock file %1 cannot be opened: %2").arg(name, systemError());
            return;
        }
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 0;
        // Holders keep the lock only for one read and write; a copy that
        // hangs while holding it must not hang the others for good.
        const QDeadlineTimer deadline(LockWaitMs);
        while (::fcntl(m_fd, F_OFD_SETLK, &lock) != 0) {
            if ((errno != EAGAIN && errno != EACCES && errno != EINTR) || deadline.hasExpired()) {
                m_error = QCoreApplication::translate("bw::safereplace", "The file %1 is being changed by another program: %2")
                              .arg(path, systemError());
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            QThread::msleep(5);
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool held() const { return m_fd >= 0; }
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

} // namespace

QString lockFileOf(const QString &path)
{
    const QFileInfo info(path);
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".lock"));
}

bool write(const QString &path, const QByteArray &content, QString *error)
{
    // No direct-write fallback: writing into the old file itself is what
    // a full disk must never reach.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QCoreApplication::translate("bw::safereplace", "%1 could not be written: %2").arg(path, file.errorString()));
        return false;
    }
    auto fail = [&](const QString &why) {
        file.cancelWriting();
        setError(error, QCoreApplication::translate("bw::safereplace", "%1 could not be written: %2").arg(path, why));
        return false;
    };
    if (file.write(content) != content.size())
        return fail(file.errorString());
    // A write that only the buffer saw has not reached the disk: flush and
    // sync so that a full disk shows here, before the rename.
    if (!file.flush())
        return fail(file.errorString());
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return fail(systemError());
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (!file.commit()) {
        setError(error, QCoreApplication::translate("bw::safereplace", "%1 could not be written: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool update(const QString &path, const std::function<bool(QByteArray &content)> &change, QString *error)
{
    const FileLock lock(path);
    if (!lock.held()) {
        setError(error, lock.error());
        return false;
    }
    QByteArray content;
    QFile current(path);
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly)) {
            setError(error, QCoreApplication::translate("bw::safereplace", "%1 could not be read: %2").arg(path, current.errorString()));
            return false;
        }
        content = current.readAll();
        if (current.error() != QFileDevice::NoError) {
            setError(error, QCoreApplication::translate("bw::safereplace", "%1 could not be read: %2").arg(path, current.errorString()));
            return false;
        }
        current.close();
    }
    if (!change(content))
        return true;
    return write(path, content, error);
}

} // namespace bw::safereplace
