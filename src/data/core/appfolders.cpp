/*
 * Holds the one set of application folders and hands out three of them as paths that end in a
 * slash, so that a file name can be appended directly.
 */
#include "appfolders.h"

#include <QDir>

namespace bw {

AppFolders &appFolders()
{
    static AppFolders instance;
    return instance;
}

namespace {
QString withSeparator(const QString &path)
{
    // Slashes are normalised before the ending is tested, so on Windows "C:\data\" becomes
    // "C:/data/" and gets no second slash.
    QString result = QDir::fromNativeSeparators(path.isEmpty() ? QDir::currentPath() : path);
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}
} // namespace

namespace folders {
QString data() { return withSeparator(appFolders().datapath); }
QString temp() { return withSeparator(appFolders().temppath); }
QString program() { return withSeparator(appFolders().progpath); }
} // namespace folders

} // namespace bw
