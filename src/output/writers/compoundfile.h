#pragma once

#include <QByteArray>
#include <QString>

namespace bw::output {

// An OLE2 compound file (version 3, 512-byte sectors) holding one stream,
// as Excel workbooks store their "Workbook" stream. Streams shorter than
// 4096 bytes are padded so that no mini stream is needed.
namespace compoundfile {
QByteArray build(const QString &streamName, QByteArray stream);
} // namespace compoundfile

} // namespace bw::output
