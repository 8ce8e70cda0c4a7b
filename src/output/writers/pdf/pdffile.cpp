/*
 * Writes PDF syntax to a device: numbers, matrices and text strings, and through PdfFile the
 * objects, noting where each begins. An object number comes from reserve, may be mentioned at once
 * by other objects, and must be written before finish, which puts the offsets into the
 * cross-reference table. A failed write stops all later output and shows in failed and finish.
 */
#include "output/writers/pdf/pdffile.h"

#include <QIODevice>
#include <QString>

#include <cmath>
#include <cstdio>

namespace bw::output {

namespace {

// The fastest zlib level: page streams are mostly text operators, which it
// packs nearly as well as the default level at a fraction of the time.
constexpr int DeflateLevel = 1;

} // namespace

// Rounds to a whole count of the smallest place, then writes digits backwards from the buffer's
// end. 12.5 with two places is 1250: whole 12, fraction 50, cut to 5, giving "12.5". decimals must
// be 0 to 4, the entries of scales.
void appendNumber(QByteArray &out, double value, int decimals)
{
    static constexpr qint64 scales[] = {1, 10, 100, 1000, 10000};
    const qint64 scale = scales[decimals];
    qint64 n = std::llround(value * double(scale));
    if (n == 0) {
        // Also keeps a tiny negative value from becoming "-0".
        out.append('0');
        return;
    }
    char buffer[32];
    char *end = buffer + sizeof buffer;
    char *p = end;
    const bool negative = n < 0;
    if (negative)
        n = -n;
    qint64 whole = n / scale;
    qint64 fraction = n % scale;
    if (fraction) {
        int places = decimals;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        // Counts places, not digits, so that 3.05 keeps the zero before its 5.
        for (int i = 0; i < places; ++i) {
            *--p = char('0' + fraction % 10);
            fraction /= 10;
        }
        *--p = '.';
    }
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (negative)
        *--p = '-';
    out.append(p, end - p);
}

void appendMatrix(QByteArray &out, const QTransform &m)
{
    // These factors multiply whole coordinates, so they get more places than the offsets.
    for (double v : {m.m11(), m.m12(), m.m21(), m.m22()}) {
        appendNumber(out, v, 4);
        out += ' ';
    }
    appendNumber(out, m.dx());
    out += ' ';
    appendNumber(out, m.dy());
}

QByteArray pdfTextString(const QString &text)
{
    QByteArray out("<FEFF");
    for (QChar c : text) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "%04X", unsigned(c.unicode()));
        out.append(hex, 4);
    }
    out.append('>');
    return out;
}

// Offsets count from this first write, so the device must be open and at its start.
PdfFile::PdfFile(QIODevice *out)
    : m_out(out)
{
    // The binary comment tells transfer programs the file is not text.
    write(QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
}

int PdfFile::reserve()
{
    m_offsets.push_back(-1);
    return int(m_offsets.size());
}

void PdfFile::write(const char *data, qsizetype size)
{
    if (m_failed)
        return;
    if (m_out->write(data, size) != size)
        m_failed = true;
    m_position += size;
}

void PdfFile::startObject(int id)
{
    // Must be noted before the first byte of the object goes out.
    m_offsets[size_t(id - 1)] = m_position;
    write(QByteArray::number(id) + " 0 obj\n");
}

void PdfFile::writeObject(int id, const QByteArray &body)
{
    startObject(id);
    write(body);
    write("\nendobj\n", 8);
}

void PdfFile::writeStream(int id, const QByteArray &dict, const char *data, qsizetype size)
{
    startObject(id);
    // /Length counts the data alone, without the line break before endstream.
    write("<<" + dict + "/Length " + QByteArray::number(size) + ">>\nstream\n");
    write(data, size);
    write("\nendstream\nendobj\n", 18);
}

void PdfFile::writeCompressedStream(int id, const QByteArray &dict, const QByteArray &data)
{
    const QByteArray packed = deflate(data);
    writeStream(id, dict + "/Filter/FlateDecode", packed.constData(), packed.size());
}

QByteArray PdfFile::deflate(const QByteArray &data)
{
    // qCompress puts the length in front of the zlib stream.
    QByteArray packed = qCompress(data, DeflateLevel);
    packed.remove(0, 4);
    return packed;
}

bool PdfFile::finish(int catalog, int info)
{
    const qint64 xref = m_position;
    QByteArray table = "xref\n0 " + QByteArray::number(qsizetype(m_offsets.size() + 1)) + "\n0000000000 65535 f \n";
    for (qint64 offset : m_offsets) {
        if (offset < 0)
            return false; // an object reserved and never written
        char entry[32];
        // Readers count on entries of exactly 20 bytes; offset 15 gives "0000000015 00000 n " and
        // the line break.
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offset));
        table.append(entry, 20);
    }
    write(table);
    write("trailer\n<</Size " + QByteArray::number(qsizetype(m_offsets.size() + 1)) + "/Root "
          + QByteArray::number(catalog) + " 0 R/Info " + QByteArray::number(info) + " 0 R>>\nstartxref\n"
          + QByteArray::number(xref) + "\n%%EOF\n");
    return !m_failed;
}

} // namespace bw::output
