/*
 * Wraps one stream in the sector structure of an OLE2 file. build first settles how many sectors
 * each part takes, derives the sector numbers from that, then fills the allocation table (FAT),
 * header, DIFAT and directory, and joins them in the order the numbers assume. Sector 0 is the one
 * right after the header, where the stream begins.
 */
#include "output/writers/compoundfile.h"

#include <QtEndian>

namespace bw::output::compoundfile {

namespace {

constexpr int SectorSize = 512;
constexpr int EntriesPerSector = SectorSize / 4;
// These slots fill the header to its end: 76 + 109 * 4 = 512.
constexpr int HeaderFatSlots = 109;
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;

void put16(QByteArray &out, int offset, quint16 value)
{
    qToLittleEndian(value, out.data() + offset);
}

void put32(QByteArray &out, int offset, quint32 value)
{
    qToLittleEndian(value, out.data() + offset);
}

// The name field has 64 bytes, so 31 characters fit with their closing zero. The length at 64 is
// in bytes and counts that zero: "Book" gives 10.
QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start,
                          quint32 size)
{
    QByteArray entry(128, '\0');
    const QString shortName = name.left(31);
    for (int i = 0; i < shortName.size(); ++i)
        put16(entry, i * 2, shortName.at(i).unicode());
    put16(entry, 64, name.isEmpty() ? 0 : quint16((shortName.size() + 1) * 2));
    entry[66] = char(type);
    entry[67] = char(1); // black in the red-black tree
    put32(entry, 68, NoStream);
    put32(entry, 72, NoStream);
    put32(entry, 76, child);
    put32(entry, 116, start);
    put32(entry, 120, size);
    return entry;
}

} // namespace

QByteArray build(const QString &streamName, QByteArray stream)
{
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    // The recorded size includes the padding to 4096 but not the filling up of the last sector:
    // 5,000 bytes are recorded as 5,000 and stored in 10 sectors, 5,120 bytes.
    const quint32 streamBytes = quint32(stream.size());
    const int streamSectors = int((stream.size() + SectorSize - 1) / SectorSize);
    stream.append(QByteArray(streamSectors * SectorSize - stream.size(), '\0'));

    // The FAT must also map its own sectors and those of the DIFAT.
    int fatSectors = 1;
    int difatSectors = 0;
    // Each added sector may itself need mapping, so this repeats until the counts hold. For 127
    // stream sectors the first total is 129, which needs 2 FAT sectors; the next is 130, still 2,
    // and the loop ends.
    for (;;) {
        const int total = streamSectors + 1 + fatSectors + difatSectors;
        const int neededFat = (total + EntriesPerSector - 1) / EntriesPerSector;
        // The last entry of a DIFAT sector links to the next one, leaving 127 for FAT sectors.
        const int neededDifat = neededFat > HeaderFatSlots
                                    ? (neededFat - HeaderFatSlots + EntriesPerSector - 2) / (EntriesPerSector - 1)
                                    : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors)
            break;
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    const quint32 directorySector = quint32(streamSectors);
    const quint32 firstFat = directorySector + 1;
    const quint32 firstDifat = firstFat + quint32(fatSectors);

    // Filling with 0xFF leaves unused entries as FreeSect.
    QByteArray fat(fatSectors * SectorSize, char(0xFF));
    for (int i = 0; i < streamSectors; ++i)
        put32(fat, i * 4, i + 1 < streamSectors ? quint32(i + 1) : EndOfChain);
    put32(fat, int(directorySector) * 4, EndOfChain);
    for (int i = 0; i < fatSectors; ++i)
        put32(fat, int(firstFat + i) * 4, FatSect);
    for (int i = 0; i < difatSectors; ++i)
        put32(fat, int(firstDifat + i) * 4, DifSect);

    QByteArray header(SectorSize, '\0');
    const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        header[i] = char(signature[i]);
    put16(header, 24, 0x003E);
    put16(header, 26, 0x0003);
    put16(header, 28, 0xFFFE);
    put16(header, 30, 9);
    put16(header, 32, 6);
    put32(header, 44, quint32(fatSectors));
    put32(header, 48, directorySector);
    put32(header, 56, 4096);
    put32(header, 60, EndOfChain);
    put32(header, 64, 0);
    put32(header, 68, difatSectors > 0 ? firstDifat : EndOfChain);
    put32(header, 72, quint32(difatSectors));
    for (int i = 0; i < HeaderFatSlots; ++i)
        put32(header, 76 + i * 4, i < fatSectors ? firstFat + quint32(i) : FreeSect);

    QByteArray difat(difatSectors * SectorSize, char(0xFF));
    // Counted from 0, FAT sector 109 is the first the header cannot list; it goes to slot 0, and
    // 236 opens the second DIFAT sector.
    for (int i = HeaderFatSlots; i < fatSectors; ++i) {
        const int slot = i - HeaderFatSlots;
        const int sector = slot / (EntriesPerSector - 1);
        put32(difat, sector * SectorSize + (slot % (EntriesPerSector - 1)) * 4, firstFat + quint32(i));
    }
    for (int s = 0; s < difatSectors; ++s)
        put32(difat, s * SectorSize + (EntriesPerSector - 1) * 4,
              s + 1 < difatSectors ? firstDifat + quint32(s + 1) : EndOfChain);

    QByteArray directory;
    directory += directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    directory += directoryEntry(streamName, 2, NoStream, 0, streamBytes);
    directory += directoryEntry(QString(), 0, NoStream, 0, 0);
    directory += directoryEntry(QString(), 0, NoStream, 0, 0);
    // Empty entries still carry "no sibling" links.
    for (int e = 2; e < 4; ++e) {
        directory[e * 128 + 67] = 0;
        put32(directory, e * 128 + 116, 0);
    }

    // The order must match directorySector, firstFat and firstDifat.
    return header + stream + directory + fat + difat;
}

} // namespace bw::output::compoundfile
