#pragma once

#include <QString>

#include <functional>

#include <sys/resource.h>

namespace bw::test {

// A folder on a small file system of its own (tmpfs), mounted for the
// lifetime of the object, read-only when asked; fill() fills it to its last
// byte. Mounting needs root; otherwise isValid() is false and why() tells
// the reason.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString &mountPoint, int kilobytes = 256, bool readOnly = false);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool isValid() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;
    // Writes a filler file until the file system refuses more; true when
    // it is full afterwards.
    bool fill();

private:
    QString m_path;
    QString m_why;
    bool m_mounted = false;
};

// While alive, no file of this process can grow beyond `bytes`: a longer
// write fails in the system call as it does on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct rlimit m_previous = {};
    void (*m_handler)(int) = nullptr;
};

// The two ways a test makes writes fail, as rows of the bool column
// "onTmpfs": a small file system filled up (root only), and a file size limit.
void addFullDiskRows();

// Runs `write` while writes fail: with `disk` filled to its last byte, or
// (onTmpfs false) with files limited to `limit` bytes. False when the disk
// could not be filled.
bool onFullDisk(bool onTmpfs, SmallFileSystem &disk, long limit, const std::function<void()> &write);

} // namespace bw::test
