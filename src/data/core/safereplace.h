#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace bw::safereplace {

// Replaces the whole content of a file so that it is either the new content
// or, after any failure, the old file as it was: the content goes to a new
// file beside it, every write is checked and the data is on disk before the
// new file takes the old one's place. A full disk or a refused write returns
// false with the reason in `error`; the old file is untouched.
bool write(const QString &path, const QByteArray &content, QString *error = nullptr);

// Read, change, write and rename under an exclusive lock that every copy of
// the program takes for the same file, so that two copies changing the file
// at once each keep their change. `change` receives the current content
// (empty when the file does not exist yet) and returns false to leave the
// file as it is (the result is then true). Readers need no lock: they see
// the old or the new file, never a part.
bool update(const QString &path, const std::function<bool(QByteArray &content)> &change,
            QString *error = nullptr);

// The lock file of `path`: hidden, beside it.
QString lockFileOf(const QString &path);

} // namespace bw::safereplace
