#pragma once

#include "output/writers/pdf/truetypefont.h"

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QSet>

#include <memory>
#include <vector>

namespace bw::output {

class PdfFile;

// One font of a document: the glyphs its pages use and the character each
// stands for, embedded as a subset when the document ends.
class PdfFont {
public:
    QByteArray resourceName; // "F1"
    int id = 0;              // the font object
    QByteArray baseName;
    TrueTypeFont font;

    // Marks the glyph used for `c`; false when the glyph already stands
    // for another character (its text then needs to be given otherwise).
    bool map(int glyph, char16_t c)
    {
        if (glyph <= 0 || glyph >= int(m_unicode.size()))
            return false;
        m_used[size_t(glyph)] = true;
        char16_t &known = m_unicode[size_t(glyph)];
        if (known == 0)
            known = c;
        return known == c;
    }
    // True when the glyph is known to stand for `c`.
    bool stands(int glyph, char16_t c) const
    {
        return glyph > 0 && glyph < int(m_unicode.size()) && m_unicode[size_t(glyph)] == c;
    }
    void use(int glyph)
    {
        if (glyph >= 0 && glyph < int(m_used.size()))
            m_used[size_t(glyph)] = true;
    }
    // In thousandths of the em, as the text operators count.
    double width(int glyph) const
    {
        return glyph >= 0 && glyph < font.glyphCount() ? font.advance(glyph) * 1000.0 / font.unitsPerEm() : 0;
    }

private:
    friend class PdfFonts;
    std::vector<bool> m_used;
    std::vector<char16_t> m_unicode;
};

// The fonts of a document, found by the raw fonts the text is drawn in.
class PdfFonts {
public:
    explicit PdfFonts(PdfFile &file);
    ~PdfFonts();

    // Null when the font cannot be embedded as it is drawn (no TrueType
    // outlines, a bold or slant made up by the font engine).
    PdfFont *fontFor(const QRawFont &raw);
    // Entries of the /Font resource dictionary.
    QByteArray resources() const;
    // Writes every font as a subset of the glyphs used.
    void writeAll();

private:
    void write(PdfFont &font);

    PdfFile &m_file;
    std::vector<std::unique_ptr<PdfFont>> m_fonts;
    QHash<QString, PdfFont *> m_byName;
    QSet<QString> m_refused;
    // The raw fonts seen last: each size of a font is a raw font of its own.
    std::vector<std::pair<QRawFont, PdfFont *>> m_recent;
};

} // namespace bw::output
