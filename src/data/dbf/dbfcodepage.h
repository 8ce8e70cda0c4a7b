#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <optional>

namespace bw::dbfcodepage {

// Code-page marks of the table header this program reads and writes.
constexpr quint8 Windows1252 = 0x03;
constexpr quint8 Dos437 = 0x01;
constexpr quint8 Dos850 = 0x02;

// Text of a field or memo in the table's code page. Unknown marks read as
// Windows-1252, the page of the program's own files.
QString decode(const QByteArray &bytes, quint8 mark);
// The same for every value of one table: the converter is set up once.
class Decoder {
public:
    explicit Decoder(quint8 mark = Windows1252);
    QString operator()(QByteArrayView bytes) const;

private:
    mutable std::optional<QStringDecoder> m_page; // none: Windows-1252
};
// Bytes in the code page; characters it cannot hold become '?'.
QByteArray encode(const QString &text, quint8 mark);

} // namespace bw::dbfcodepage
