#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace bw {

// The memo file beside a table (.fpt): a 512-byte header holding the next
// free block and the block size, then blocks each starting with a type and
// a length (both big-endian) followed by the text.
class DbfMemoFile {
public:
    static constexpr int DefaultBlockSize = 64;
    static constexpr int HeaderSize = 512;

    DbfMemoFile() = default;
    DbfMemoFile(const DbfMemoFile &) = delete;
    DbfMemoFile &operator=(const DbfMemoFile &) = delete;

    bool create(const QString &path);
    bool open(const QString &path, bool writable);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString errorString() const { return m_error; }

    // Bytes of the memo starting at `block`; nullopt with errorString()
    // set when the pointer or the stored length runs outside the file.
    std::optional<QByteArray> read(quint32 block);
    // Appends the bytes as a new memo; 0 on failure.
    quint32 write(const QByteArray &bytes);
    int blockSize() const { return m_blockSize; }

private:
    bool writeHeader(bool whole);

    QFile m_file;
    quint32 m_nextFree = 0;
    int m_blockSize = DefaultBlockSize;
    QString m_error;
};

} // namespace bw
