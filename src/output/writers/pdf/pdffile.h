#pragma once

#include <QByteArray>
#include <QTransform>

#include <vector>

class QIODevice;

namespace bw::output {

// Numbers as PDF writes them: at most `decimals` places, no exponent.
void appendNumber(QByteArray &out, double value, int decimals = 2);
// A matrix as the cm and Tm operators take it.
void appendMatrix(QByteArray &out, const QTransform &m);
// A text string for the document's information: UTF-16BE in hex.
QByteArray pdfTextString(const QString &text);

// The object layer of a PDF file: numbered objects written one after the
// other straight to the device, their offsets kept for the cross-reference
// table at the end.
class PdfFile {
public:
    explicit PdfFile(QIODevice *out);

    int reserve();
    void writeObject(int id, const QByteArray &body);
    // A stream; `data` is written as it is, `dict` holds the entries other
    // than /Length.
    void writeStream(int id, const QByteArray &dict, const char *data, qsizetype size);
    // Compresses `data` into a FlateDecode stream.
    void writeCompressedStream(int id, const QByteArray &dict, const QByteArray &data);
    bool finish(int catalog, int info);
    bool failed() const { return m_failed; }

    // A zlib stream, as a FlateDecode filter reads it.
    static QByteArray deflate(const QByteArray &data);

private:
    void write(const char *data, qsizetype size);
    void write(const QByteArray &data) { write(data.constData(), data.size()); }
    void startObject(int id);

    QIODevice *m_out;
    qint64 m_position = 0;
    std::vector<qint64> m_offsets; // by object number - 1
    bool m_failed = false;
};

} // namespace bw::output
