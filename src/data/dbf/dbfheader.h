#pragma once

#include "dbffield.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

#include <optional>

namespace bw {

// The header of a table file: 32 bytes of table facts, a 32-byte
// descriptor per column, a terminator, and in the newer format a 263-byte
// back link. Reading checks every length against the file and corrects what
// can be corrected.
struct DbfHeader {
    static constexpr int PrefixSize = 32;
    static constexpr int DescriptorSize = 32;
    static constexpr int BacklinkSize = 263;
    static constexpr quint8 VisualVersion = 0x30;
    static constexpr quint8 MemoFlag = 0x02;

    quint8 version = VisualVersion;
    quint32 recordCount = 0;
    int headerLength = 0;
    int recordLength = 0;
    quint8 tableFlags = 0;
    quint8 codePage = 0;
    DbfFields columns; // every column, system columns too, with offsets

    // Bytes a reader needs at most to see the whole header.
    static constexpr int MaxSize = PrefixSize + DescriptorSize * 255 + 1 + BacklinkSize;

    // The header of a file of `fileSize` bytes beginning with `head`;
    // nullopt with `error` set when no column layout can be read. Corrections
    // (cut-off records, wrong lengths) are added to `problems`.
    static std::optional<DbfHeader> parse(const QByteArray &head, qint64 fileSize, QString *error,
                                          QStringList *problems);
    // Header of a new, empty file with these columns (offsets are assigned).
    static DbfHeader forColumns(const DbfFields &fields, quint8 codePage);
    QByteArray toBytes(const QDate &updated) const;

    bool hasMemoColumn() const;
    // Byte position of record `index` in the file.
    qint64 recordPosition(qint64 index) const { return headerLength + index * recordLength; }
};

} // namespace bw
