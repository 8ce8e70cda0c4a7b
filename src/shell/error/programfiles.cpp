/*
 * Builds the text by scanning the folder once per pattern, sorted by name within each pattern; a
 * folder without matching files gives an empty text.
 */
#include "programfiles.h"

#include "logtime.h"

#include <QDir>
#include <QFileInfo>

namespace bw {

QString programFileList(const QString &folder)
{
    const QDir dir(folder);
    QString list;
    for (const char *pattern : {"*.exe", "*.app"}) {
        const QFileInfoList files = dir.entryInfoList({QString::fromLatin1(pattern)}, QDir::Files, QDir::Name);
        for (const QFileInfo &file : files)
            list += file.fileName() + QStringLiteral(" - ") + logtime::dateText(file.lastModified().date())
                + QStringLiteral(" \r");
    }
    return list;
}

} // namespace bw
