#pragma once

#include <QByteArray>
#include <QRawFont>
#include <QRectF>

#include <vector>

namespace bw::output {

// The tables of a TrueType font (one with glyph outlines in 'glyf') that a
// PDF needs: metrics for the widths and descriptor, and a subset of the
// font holding only the glyphs a document uses, glyph ids unchanged.
class TrueTypeFont {
public:
    // False when the font has no TrueType outlines or its tables are damaged.
    bool load(const QRawFont &font);

    int glyphCount() const { return int(m_advances.size()); }
    int unitsPerEm() const { return m_unitsPerEm; }
    // In units of the em.
    int advance(int glyph) const { return m_advances[size_t(glyph)]; }
    QRect boundingBox() const { return m_box; }
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    bool italic() const { return m_italic; }
    // As the font file says of itself; a bold or italic drawn from a face
    // without it is made up by the font engine, not in the outlines.
    bool boldFace() const { return m_boldFace; }
    // Outlines that vary by weight or width: the file holds only the
    // default ones.
    bool variable() const { return m_variable; }

    // The font file with the glyphs marked in `used` and those their
    // composites are built from; every other glyph is left empty.
    QByteArray subset(std::vector<bool> used) const;

private:
    QByteArray m_head, m_hhea, m_maxp, m_hmtx, m_glyf, m_cvt, m_fpgm, m_prep;
    std::vector<quint32> m_loca; // glyph count + 1 offsets into glyf
    std::vector<quint16> m_advances;
    int m_metrics = 0; // long entries in hmtx
    int m_unitsPerEm = 1000;
    QRect m_box;
    int m_ascent = 0;
    int m_descent = 0;
    bool m_italic = false;
    bool m_boldFace = false;
    bool m_variable = false;
};

} // namespace bw::output
