/*
 * Turns a report name into the path of its layout file by trying the custom folder before the
 * reports folder. The first regular file found wins, and a miss leaves the path empty with the
 * file name still filled in.
 */
#include "output/engine/layoutlocator.h"

#include "data/core/appfolders.h"

#include <QDir>
#include <QFileInfo>

namespace bw::output::layouts {

QString fileNameFor(const QString &reportFile)
{
    const QString name = QFileInfo(reportFile.trimmed()).fileName();
    if (name.isEmpty())
        return {};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place does not start an extension: "a.b.rpt" gives "a.b.frx", while ".rpt"
    // gives ".rpt.frx".
    const QString base = dot > 0 ? name.left(dot) : name;
    return base + QStringLiteral(".frx");
}

QString customFolder()
{
    const QString custom = appFolders().custpath.trimmed();
    if (!custom.isEmpty())
        return custom;
    return QDir(folders::program()).filePath(QStringLiteral("custom"));
}

QString reportsFolder()
{
    const QString reports = appFolders().reptpath.trimmed();
    // The fallback follows the working directory of the process at the time of each call.
    return reports.isEmpty() ? QDir::currentPath() : reports;
}

LayoutLocation locate(const QString &reportFile)
{
    LayoutLocation location;
    location.fileName = fileNameFor(reportFile);
    if (location.fileName.isEmpty())
        return location;
    for (const QString &folder : {customFolder(), reportsFolder()}) {
        const QFileInfo candidate(QDir(folder), location.fileName);
        if (candidate.isFile()) {
            location.path = candidate.absoluteFilePath();
            break;
        }
    }
    return location;
}

} // namespace bw::output::layouts
