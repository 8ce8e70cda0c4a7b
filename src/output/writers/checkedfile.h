#pragma once

#include <QByteArray>
#include <QString>

namespace bw::output {

// Replaces the file at `path` with `content` through a temporary file in
// the same folder: every write and the final rename are checked, and on
// any failure (a full disk, a missing folder) the old file stays as it was,
// no partial file is left, and `error` says what went wrong.
bool writeFileCompletely(const QString &path, const QByteArray &content, QString *error);

} // namespace bw::output
