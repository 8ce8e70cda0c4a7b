#pragma once

#include <QString>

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

} // namespace bw::test
