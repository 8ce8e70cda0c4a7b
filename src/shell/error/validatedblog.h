#pragma once

#include <QDateTime>
#include <QStringList>

namespace bw::validatedblog {

// validatedb.log in the current folder.
QString path();
// Appends a dated heading and one line per finding ("No problems were
// found." when there are none); false when the file cannot be written.
bool append(const QDateTime &when, const QStringList &findings);

} // namespace bw::validatedblog
