/*
 * Stores memo texts in a file of equal blocks. The header gives the next free block and the block
 * size, both big-endian; each memo has an 8-byte head with its kind and length, and is padded to
 * whole blocks. A memo is known by the number of its first block, which write returns and read
 * takes. create or open must succeed first, as they set the block size and the free pointer the
 * others count with.
 */
#include "dbfmemofile.h"

#include <QCoreApplication>
#include <QtEndian>

namespace bw {

namespace {
constexpr quint32 TextMemo = 1;
}

bool DbfMemoFile::create(const QString &path)
{
    close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        m_error = QCoreApplication::translate("bw::dbfmemofile", "The memo file %1 could not be created: %2")
                      .arg(path, m_file.errorString());
        return false;
    }
    m_blockSize = DefaultBlockSize;
    // HeaderSize must be a multiple of the block size here: the division rounds down, and a
    // remainder would put the first memo inside the header.
    m_nextFree = HeaderSize / m_blockSize;
    return writeHeader(true);
}

bool DbfMemoFile::open(const QString &path, bool writable)
{
    close();
    m_file.setFileName(path);
    if (!m_file.open(writable ? QIODevice::ReadWrite : QIODevice::ReadOnly)) {
        m_error = QCoreApplication::translate("bw::dbfmemofile", "The memo file %1 could not be opened: %2")
                      .arg(path, m_file.errorString());
        return false;
    }
    // These 8 bytes hold all that is needed: the pointer at 0 and the block size at 6.
    const QByteArray head = m_file.read(8);
    if (head.size() < 8) {
        m_error = QCoreApplication::translate("bw::dbfmemofile", "The memo file %1 is too short to hold its header.").arg(path);
        m_file.close();
        return false;
    }
    m_nextFree = qFromBigEndian<quint32>(head.constData());
    m_blockSize = qFromBigEndian<quint16>(head.constData() + 6);
    if (m_blockSize == 0) {
        // Some writers leave the size out and mean the usual 64.
        m_blockSize = DefaultBlockSize;
    }
    // A next-free pointer behind the file's end would leave a hole; writes
    // go to the first block past both the header and the data instead.
    const quint64 firstAfterData = (quint64(m_file.size()) + m_blockSize - 1) / m_blockSize;
    // Both limits round up to whole blocks: 1000 bytes in blocks of 64 give block 16, which starts
    // at 1024.
    const quint64 firstAfterHeader = (HeaderSize + m_blockSize - 1) / m_blockSize;
    if (m_nextFree < firstAfterHeader || m_nextFree > firstAfterData)
        m_nextFree = quint32(qMax(firstAfterData, firstAfterHeader));
    return true;
}

void DbfMemoFile::close()
{
    if (m_file.isOpen())
        m_file.close();
}

std::optional<QByteArray> DbfMemoFile::read(quint32 block)
{
    const qint64 size = m_file.size();
    // Widened before multiplying, because a high block number times the block size can pass 32
    // bits.
    const qint64 at = qint64(block) * m_blockSize;
    // Block 0 is the header, so it can never be a memo. The last test makes sure that the 8-byte
    // head fits in the file.
    if (block == 0 || at < HeaderSize || at + 8 > size) {
        m_error = QCoreApplication::translate("bw::dbfmemofile", "The memo pointer %1 lies outside the memo file.").arg(block);
        return std::nullopt;
    }
    if (!m_file.seek(at)) {
        m_error = m_file.errorString();
        return std::nullopt;
    }
    const QByteArray head = m_file.read(8);
    if (head.size() < 8) {
        m_error = QCoreApplication::translate("bw::dbfmemofile", "The memo at block %1 is cut short.").arg(block);
        return std::nullopt;
    }
    // The kind in the first four bytes is not looked at; memos of any kind come back as raw bytes.
    const quint32 length = qFromBigEndian<quint32>(head.constData() + 4);
    // Tested before reading, so a damaged length cannot ask for gigabytes. A length of 0 passes
    // and gives an empty array, which differs from nullopt.
    if (qint64(length) > size - at - 8) {
        m_error = QCoreApplication::translate("bw::dbfmemofile", "The memo at block %1 claims %2 bytes, more than the file holds.")
                      .arg(block)
                      .arg(length);
        return std::nullopt;
    }
    QByteArray bytes = m_file.read(length);
    if (bytes.size() != qsizetype(length)) {
        m_error = QCoreApplication::translate("bw::dbfmemofile", "The memo at block %1 could not be read.").arg(block);
        return std::nullopt;
    }
    return bytes;
}

quint32 DbfMemoFile::write(const QByteArray &bytes)
{
    // Another copy of the program may have added memos meanwhile.
    if (m_file.seek(0)) {
        const QByteArray head = m_file.read(4);
        const quint64 end = (quint64(m_file.size()) + m_blockSize - 1) / m_blockSize;
        if (head.size() == 4) {
            const quint32 stored = qFromBigEndian<quint32>(head.constData());
            // The stored pointer is taken only when it is ahead of ours and not behind the end of
            // the data, so a damaged value cannot leave a hole.
            if (stored > m_nextFree && stored <= end)
                m_nextFree = stored;
        }
    }
    const quint32 block = m_nextFree;
    QByteArray data(8, '\0');
    qToBigEndian<quint32>(TextMemo, data.data());
    qToBigEndian<quint32>(quint32(bytes.size()), data.data() + 4);
    data += bytes;
    // Rounded up with the head included: 100 bytes of text make 108, which takes 2 blocks of 64
    // and is padded to 128.
    const int blocks = int((data.size() + m_blockSize - 1) / m_blockSize);
    data.resize(qsizetype(blocks) * m_blockSize, '\0');
    // The memo goes out before the header. If this fails, m_nextFree has not moved and the next
    // write starts at the same block.
    if (!m_file.seek(qint64(block) * m_blockSize) || m_file.write(data) != data.size()) {
        m_error = QCoreApplication::translate("bw::dbfmemofile", "The memo file could not be written: %1").arg(m_file.errorString());
        return 0;
    }
    // Moved on even if the header write then fails: the caller gets 0, and the next memo goes
    // after this one.
    m_nextFree = block + quint32(blocks);
    return writeHeader(false) ? block : 0;
}

bool DbfMemoFile::writeHeader(bool whole)
{
    // After creation only the pointer and the size change; the rest of the
    // header is left as the writer of the file made it.
    QByteArray head(whole ? HeaderSize : 8, '\0');
    // The short form also writes bytes 4 and 5, as zeros, because it covers the first 8 bytes in
    // one piece.
    qToBigEndian<quint32>(m_nextFree, head.data());
    qToBigEndian<quint16>(quint16(m_blockSize), head.data() + 6);
    if (!m_file.seek(0) || m_file.write(head) != head.size()) {
        m_error = QCoreApplication::translate("bw::dbfmemofile", "The memo file header could not be written: %1")
                      .arg(m_file.errorString());
        return false;
    }
    // Hands Qt's buffered data to the system, the memo written just before included, so write
    // reports success only after that.
    return m_file.flush();
}

} // namespace bw
