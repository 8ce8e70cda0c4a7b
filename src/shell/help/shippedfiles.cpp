/*
 * Finds the shipped help collection and release notes on disk, with a plain file in the current
 * folder taking the place of the shipped one.
 */
#include "shippedfiles.h"

#include "maint/defaultrows/defaultrows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace bw::help {

QString shippedfile(const QString &relative, const QString &programFolder)
{
    const QString local = QDir::current().absoluteFilePath(QFileInfo(relative).fileName());
    if (QFileInfo(local).isFile())
        return local;
    const QString shipped = defaultrows::shippedFolder(programFolder);
    // An empty path would make QDir stand for the current folder, so the search ends here.
    if (shipped.isEmpty())
        return {};
    const QString path = QDir(shipped).absoluteFilePath(relative);
    return QFileInfo(path).isFile() ? path : QString();
}

QString helpfile()
{
    return shippedfile(HelpCollection, QCoreApplication::applicationDirPath());
}

QString releasenotesfile()
{
    return shippedfile(ReleaseNotes, QCoreApplication::applicationDirPath());
}

} // namespace bw::help
