/*
 * Resolves picture file names to paths that exist, trying the compiled-in resources first, then
 * the program folder, then its images folder. The choice of a session's picture rests on this
 * lookup, so it is empty when even the fallback file is absent.
 */
#include "sessionpicture.h"

#include "data/core/appfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace bw::sessionpicture {

QString defaultName() { return QStringLiteral("Admin_Clock_16.png"); }
QString cancelledName() { return QStringLiteral("cancel.png"); }

QString locate(const QString &fileNameIn)
{
    const QString fileName = fileNameIn.trimmed();
    // A picture name, never a path: nothing outside the picture folders.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName == QLatin1String("..") || fileName == QLatin1String("."))
        return {};
    static QHash<QString, QString> found;
    const QString program = folders::program();
    // The program folder is part of the key, so a changed folder does not reuse old paths. Names
    // differing only in case share one entry. A miss is not kept, so a picture added later is
    // found.
    const QString cacheKey = program + QLatin1Char('|') + fileName.toLower();
    if (auto it = found.constFind(cacheKey); it != found.constEnd() && QFileInfo::exists(*it))
        return *it;
    const QStringList places{QStringLiteral(":/images/sessiontypes/"), program, program + QStringLiteral("images/")};
    for (const QString &place : places) {
        const QDir dir(place);
        const QString exact = dir.filePath(fileName);
        if (QFileInfo::exists(exact))
            return found[cacheKey] = exact;
        // Names are matched without regard to case, as the shipped rows spell them.
        const QStringList entries = dir.entryList(QDir::Files);
        for (const QString &entry : entries)
            if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
                return found[cacheKey] = dir.filePath(entry);
    }
    return {};
}

QString forSession(const QString &typeIcon, bool cancelled)
{
    // No fallback here: without cancel.png a cancelled session gets an empty path, not the default
    // picture.
    if (cancelled)
        return locate(cancelledName());
    const QString own = locate(typeIcon);
    return own.isEmpty() ? locate(defaultName()) : own;
}

} // namespace bw::sessionpicture
