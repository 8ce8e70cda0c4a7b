/*
 * Turns the start of a table file into a DbfHeader and back into bytes. parse walks the column
 * descriptors while adding up offsets, then settles header length, record length and record count
 * in that order, because each check uses the results before it. forColumns lays out a new table
 * from a column list, and toBytes writes fields at the positions parse reads. Column offsets start
 * at 1, as byte 0 of a record is the deleted mark.
 */
#include "dbfheader.h"

#include <QCoreApplication>
#include <QtEndian>

namespace bw {

namespace {
constexpr char Terminator = 0x0D;

bool isVisual(quint8 version)
{
    return version == 0x30 || version == 0x31 || version == 0x32;
}

// Needs DescriptorSize readable bytes at d, which parse checks first. A name without a zero byte
// ends after 11 bytes, just before the type letter.
DbfField readDescriptor(const char *d)
{
    DbfField f;
    int nameLength = 0;
    while (nameLength < 11 && d[nameLength] != '\0')
        ++nameLength;
    f.name = QString::fromLatin1(d, nameLength).trimmed().toUpper();
    f.type = char(QChar::fromLatin1(d[11]).toUpper().toLatin1());
    // Through unsigned char, as a width of 200 would come out as -56 where char is signed.
    f.length = static_cast<unsigned char>(d[16]);
    f.decimals = static_cast<unsigned char>(d[17]);
    f.flags = static_cast<unsigned char>(d[18]);
    if (f.type == DbfField::Text)
        f.decimals = 0;
    return f;
}
} // namespace

std::optional<DbfHeader> DbfHeader::parse(const QByteArray &head, qint64 fileSize, QString *error,
                                          QStringList *problems)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::optional<DbfHeader>();
    };
    // A caller may pass no list; this one then takes the messages, so the code below can append
    // without a test.
    QStringList unused;
    if (!problems)
        problems = &unused;
    // One byte beyond the prefix is required, so the fixed positions read below lie inside head.
    if (head.size() < PrefixSize + 1)
        return fail(QCoreApplication::translate("bw::dbfheader", "The file is too short to be a table."));

    DbfHeader h;
    const char *p = head.constData();
    h.version = quint8(p[0]);
    h.recordCount = qFromLittleEndian<quint32>(p + 4);
    const int storedHeaderLength = qFromLittleEndian<quint16>(p + 8);
    const int storedRecordLength = qFromLittleEndian<quint16>(p + 10);
    h.tableFlags = quint8(p[28]);
    h.codePage = quint8(p[29]);

    int at = PrefixSize;
    int offset = 1;
    while (at < head.size() && head.at(at) != Terminator) {
        if (at + DescriptorSize > head.size())
            return fail(QCoreApplication::translate("bw::dbfheader", "The column list of the table is cut short."));
        DbfField f = readDescriptor(p + at);
        at += DescriptorSize;
        // at has already moved on, so the walk continues with the next descriptor. The column adds
        // nothing to offset, and the next one takes its place.
        if (f.length == 0) {
            problems->append(QCoreApplication::translate("bw::dbfheader", "The column %1 has no width and is left out.").arg(f.name));
            continue;
        }
        // Widths 10 and 4 give offsets 1 and 11 and leave offset at 15, the smallest possible
        // record length.
        f.offset = offset;
        offset += f.length;
        h.columns.append(f);
    }
    // The loop also ends when head runs out; only a stop inside head means that the terminator was
    // found.
    if (at >= head.size())
        return fail(QCoreApplication::translate("bw::dbfheader", "The column list of the table has no end mark."));
    if (h.columns.isEmpty())
        return fail(QCoreApplication::translate("bw::dbfheader", "The table has no columns."));

    // Where the records start: the stored length when it lies between the
    // column list and the end of the file, otherwise where it must be.
    const int minimal = at + 1;
    // Two columns put the terminator at 96, so minimal is 97, and 360 with the back link.
    const int expected = minimal + (isVisual(h.version) ? BacklinkSize : 0);
    h.headerLength = storedHeaderLength;
    if (storedHeaderLength < minimal || storedHeaderLength > fileSize) {
        h.headerLength = expected <= fileSize ? expected : minimal;
        problems->append(QCoreApplication::translate("bw::dbfheader", "The header length %1 is wrong; %2 is used.")
                             .arg(storedHeaderLength)
                             .arg(h.headerLength));
    }
    h.recordLength = storedRecordLength;
    // Only a length that is too short is replaced. A longer one is kept, and the bytes after the
    // last column belong to no column.
    if (storedRecordLength < offset) {
        h.recordLength = offset;
        problems->append(QCoreApplication::translate("bw::dbfheader", "The record length %1 is shorter than the columns; %2 is used.")
                             .arg(storedRecordLength)
                             .arg(offset));
    }
    // recordLength is at least 2 here, from the deleted mark and one column, so the division is
    // defined. A file of 1000 bytes with a header of 360 and records of 15 has room for 42. The
    // count is only ever lowered, never raised to match a longer file.
    const qint64 room = qMax<qint64>(0, fileSize - h.headerLength) / h.recordLength;
    if (room < qint64(h.recordCount)) {
        problems->append(QCoreApplication::translate("bw::dbfheader", "The table claims %1 records but holds only %2 complete ones.")
                             .arg(h.recordCount)
                             .arg(room));
        h.recordCount = quint32(room);
    }
    return h;
}

DbfHeader DbfHeader::forColumns(const DbfFields &fields, quint8 codePage)
{
    DbfHeader h;
    h.codePage = codePage;
    int offset = 1;
    for (DbfField f : fields) {
        f.name = f.name.toUpper();
        f.offset = offset;
        offset += f.length;
        h.columns.append(f);
    }
    h.recordLength = offset;
    // Two columns give 32 + 64 + 1 + 263 = 360 bytes. The back link is always counted, matching
    // the default version.
    h.headerLength = PrefixSize + DescriptorSize * int(fields.size()) + 1 + BacklinkSize;
    if (h.hasMemoColumn())
        h.tableFlags |= MemoFlag;
    return h;
}

// headerLength must cover the prefix, all descriptors and the terminator, since the writes below
// go by column count. The zero fill supplies name padding, unused bytes and the back link.
QByteArray DbfHeader::toBytes(const QDate &updated) const
{
    QByteArray bytes(headerLength, '\0');
    char *p = bytes.data();
    p[0] = char(version);
    // The year is kept in one byte counted from 1900, so 2024 is stored as 124.
    p[1] = char(qBound(0, updated.year() - 1900, 255));
    p[2] = char(updated.month());
    p[3] = char(updated.day());
    qToLittleEndian<quint32>(recordCount, p + 4);
    qToLittleEndian<quint16>(quint16(headerLength), p + 8);
    qToLittleEndian<quint16>(quint16(recordLength), p + 10);
    p[28] = char(tableFlags);
    p[29] = char(codePage);
    int at = PrefixSize;
    for (const DbfField &f : columns) {
        // At most 10 characters, so the eleventh name byte stays zero and ends the name.
        const QByteArray name = f.name.toLatin1().left(10);
        std::copy(name.begin(), name.end(), p + at);
        p[at + 11] = f.type;
        qToLittleEndian<quint32>(quint32(f.offset), p + at + 12);
        p[at + 16] = char(f.length & 0xFF);
        p[at + 17] = char(f.decimals);
        p[at + 18] = char(f.flags);
        at += DescriptorSize;
    }
    p[at] = Terminator;
    return bytes;
}

bool DbfHeader::hasMemoColumn() const
{
    for (const DbfField &f : columns) {
        if (f.type == DbfField::Memo)
            return true;
    }
    return false;
}

} // namespace bw
