/*
 * Saves a byte array as a file in checked steps, leaving the replacement of the old file to the
 * final commit.
 */
#include "output/writers/checkedfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <algorithm>

namespace bw::output {

bool writeFileCompletely(const QString &path, const QByteArray &content, QString *error)
{
    constexpr qsizetype Chunk = 1 << 20;
    QSaveFile file(path);
    // Serves failures before the commit; error may be null when the caller wants no text.
    const auto fail = [&] {
        if (error)
            *error = QCoreApplication::translate("bw::checkedfile", "%1 could not be written: %2").arg(QDir::toNativeSeparators(path),
                                                                       file.errorString());
        file.cancelWriting();
        return false;
    };
    // Unbuffered, so that a full disk shows at the write that hits it
    // rather than in a flush nobody looks at.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    // Content of 2.5 MiB goes out as 1, 1 and 0.5 MiB. Empty content skips the loop and still
    // commits, giving an empty file. A short write counts as a failure just as an error does.
    for (qsizetype at = 0; at < content.size(); at += Chunk) {
        const qsizetype n = std::min(Chunk, content.size() - at);
        if (file.write(content.constData() + at, n) != n)
            return fail();
    }
    if (file.error() != QFileDevice::NoError)
        return fail();
    if (!file.commit()) {
        if (error)
            *error = QCoreApplication::translate("bw::checkedfile", "%1 could not be written: %2").arg(QDir::toNativeSeparators(path),
                                                                       file.errorString());
        return false;
    }
    return true;
}

} // namespace bw::output
