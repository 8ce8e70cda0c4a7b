#pragma once

#include <QDateTime>
#include <QString>

namespace bw::backupname {

// "{folder}/{stem}{yyyymmdd}{hhmmss}.{extension}" beside `file`.
QString beside(const QString &file, const QDateTime &when);

} // namespace bw::backupname
