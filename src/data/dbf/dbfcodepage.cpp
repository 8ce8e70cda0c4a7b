/*
 * Converts table text between bytes and QString by the header's code page mark. The two DOS pages
 * go through Qt's converters, found by name in dosName. Other marks, and a DOS page Qt cannot
 * supply, use the Windows-1252 table here. Both directions follow the same rule, and a Decoder
 * settles it once in its constructor.
 */
#include "dbfcodepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace bw::dbfcodepage {

namespace {
// Windows-1252 differs from Latin-1 only in 0x80-0x9F; unused bytes keep
// their Latin-1 control character so nothing is lost on a round trip.
constexpr std::array<char16_t, 32> k1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

const char *dosName(quint8 mark)
{
    switch (mark) {
    case Dos437:
        return "IBM437";
    case Dos850:
        return "IBM850";
    default:
        return nullptr;
    }
}

QString decode1252(QByteArrayView bytes)
{
    // One byte gives exactly one UTF-16 unit, so the string gets its final size at once and the
    // loop fills every unit.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(k1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray encode1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Codes 0x80 to 0x9F must go through the table as well: U+0081 is listed and returns to
        // byte 0x81, while U+0080 is not and becomes '?'.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(char(u));
            continue;
        }
        char mapped = '?';
        for (std::size_t i = 0; i < k1252High.size(); ++i) {
            if (k1252High[i] == u) {
                // The index gives the byte: U+20AC is entry 0 and becomes 0x80.
                mapped = char(0x80 + i);
                break;
            }
        }
        bytes.append(mapped);
    }
    return bytes;
}
} // namespace

QString decode(const QByteArray &bytes, quint8 mark) { return Decoder(mark)(bytes); }

Decoder::Decoder(quint8 mark)
{
    if (const char *name = dosName(mark)) {
        QStringDecoder decoder(name);
        // Without a valid converter m_page stays empty, which operator() takes as Windows-1252.
        if (decoder.isValid())
            m_page.emplace(std::move(decoder));
    }
}

QString Decoder::operator()(QByteArrayView bytes) const
{
    if (!m_page)
        return decode1252(bytes);
    // Each value on its own: nothing of the one before carries over.
    m_page->resetState();
    return m_page->decode(bytes);
}

QByteArray encode(const QString &text, quint8 mark)
{
    if (const char *name = dosName(mark)) {
        QStringEncoder encoder(name, QStringConverter::Flag::Default);
        if (encoder.isValid())
            return encoder.encode(text);
    }
    return encode1252(text);
}

} // namespace bw::dbfcodepage
