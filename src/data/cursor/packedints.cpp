#include "packedints.h"

#include <algorithm>

namespace bw {

void PackedInts::write(int index, qint64 value)
{
    quint64 offset = quint64(value) - m_base;
    quint8 *p = m_bytes.data() + size_t(index) * size_t(m_width);
    for (int i = 0; i < m_width; ++i, offset >>= 8)
        p[i] = quint8(offset & 0xff);
}

void PackedInts::set(int index, qint64 value)
{
    if (!fits(value))
        widen(value);
    write(index, value);
}

void PackedInts::append(qint64 value)
{
    if (m_size == 0 || !fits(value))
        widen(value);
    const size_t needed = size_t(m_size + 1) * size_t(m_width);
    if (needed > m_bytes.capacity())
        m_bytes.reserve(needed + needed / 4 + 16); // modest slack: columns are many
    m_bytes.resize(needed);
    write(m_size++, value);
}

void PackedInts::clear()
{
    m_bytes.clear();
    m_size = 0;
    m_width = 1;
    m_base = 0;
}

void PackedInts::widen(qint64 value)
{
    qint64 lo = value, hi = value;
    for (int i = 0; i < m_size; ++i) {
        const qint64 v = at(i);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    const quint64 span = quint64(hi) - quint64(lo);
    int width = m_size == 0 ? 1 : m_width;
    // Half the room of the width stays free, split on both sides, so that
    // values drifting one way re-encode seldom.
    while (width < 8 && span > mask(width) / 2)
        width *= 2;
    const quint64 base = width >= 8 ? 0 : quint64(lo) - (mask(width) - span) / 2;
    if (width == m_width) {
        std::vector<qint64> values(static_cast<size_t>(m_size));
        for (int i = 0; i < m_size; ++i)
            values[size_t(i)] = at(i);
        m_base = base;
        for (int i = 0; i < m_size; ++i)
            write(i, values[size_t(i)]);
        return;
    }
    // Wider: from the last value down, each new slot lies at or past its
    // old one, so no value is overwritten before it was read.
    const int oldWidth = m_width;
    const quint64 oldBase = m_base;
    m_bytes.resize(size_t(m_size) * size_t(width));
    for (int i = m_size - 1; i >= 0; --i) {
        m_width = oldWidth;
        m_base = oldBase;
        const qint64 v = at(i);
        m_width = width;
        m_base = base;
        write(i, v);
    }
    m_width = width;
    m_base = base;
}

} // namespace bw
