#pragma once

#include <QByteArray>
#include <QString>

namespace bw::output {

// Windows code page 1252, the 8-bit text of Excel 5.0 workbooks;
// characters it lacks become "?".
QByteArray toCp1252(const QString &text);

} // namespace bw::output
