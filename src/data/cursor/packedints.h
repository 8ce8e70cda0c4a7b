#pragma once

#include <QtGlobal>

#include <vector>

namespace bw {

// A column of 64-bit integers kept in as few bytes a value as the values
// need: each is stored as its distance from a base in 1, 2, 4 or 8 bytes.
// A value that does not fit re-encodes the column once, wider and with
// room on both sides, so keys, dates, flags and amounts of a few hundred
// thousand rows take 1 to 4 bytes each instead of 8.
class PackedInts {
public:
    int size() const { return m_size; }
    qint64 at(int index) const
    {
        const quint8 *p = m_bytes.data() + size_t(index) * size_t(m_width);
        quint64 offset = 0;
        switch (m_width) {
        case 1: offset = p[0]; break;
        case 2: offset = quint64(p[0]) | quint64(p[1]) << 8; break;
        case 4: offset = quint64(read32(p)); break;
        default: offset = quint64(read32(p)) | quint64(read32(p + 4)) << 32; break;
        }
        return qint64(m_base + offset);
    }
    void set(int index, qint64 value);
    void append(qint64 value);
    void clear();
    // Gives back the room kept for growth.
    void squeeze() { m_bytes.shrink_to_fit(); }
    qsizetype memoryBytes() const { return qsizetype(m_bytes.capacity()); }
    int width() const { return m_width; }

private:
    static quint32 read32(const quint8 *p)
    {
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    }
    static quint64 mask(int width) { return width >= 8 ? ~quint64(0) : (quint64(1) << (8 * width)) - 1; }
    bool fits(qint64 value) const { return quint64(value) - m_base <= mask(m_width); }
    void write(int index, qint64 value);
    void widen(qint64 value);

    std::vector<quint8> m_bytes;
    quint64 m_base = 0; // unsigned: offsets wrap exactly around the 64-bit range
    int m_width = 1;
    int m_size = 0;
};

} // namespace bw
