/*
 * Finds, reads and writes layout templates in two folders, where a file in the custom folder hides
 * the shipped one of the same name. Saving and reverting touch only the custom folder, and the
 * state is read from the disk at each call, with no list kept in between.
 */
#include "output/designer/layoutstore.h"

#include "output/engine/layoutlocator.h"

#include "data/core/safereplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace bw::output {

LayoutStore::LayoutStore(QString customFolder, QString reportsFolder)
    : m_custom(std::move(customFolder))
    , m_reports(std::move(reportsFolder))
{
}

QStringList LayoutStore::names() const
{
    // The set makes a layout present in both folders appear once. Only the last suffix is cut:
    // "a.b.frx" is listed as "a.b".
    QSet<QString> found;
    for (const QString &folder : {m_custom, m_reports})
        for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.frx")}, QDir::Files))
            found.insert(file.completeBaseName());
    QStringList list(found.cbegin(), found.cend());
    list.sort(Qt::CaseInsensitive);
    return list;
}

QString LayoutStore::customPath(const QString &name) const
{
    return QDir(m_custom).filePath(layouts::fileNameFor(name));
}

QString LayoutStore::shippedPath(const QString &name) const
{
    return QDir(m_reports).filePath(layouts::fileNameFor(name));
}

bool LayoutStore::isCustomised(const QString &name) const
{
    return QFileInfo(customPath(name)).isFile();
}

bool LayoutStore::hasShipped(const QString &name) const
{
    return QFileInfo(shippedPath(name)).isFile();
}

bool LayoutStore::load(const QString &name, QString *text, QString *error) const
{
    QFile file(isCustomised(name) ? customPath(name) : shippedPath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = tr("%1 could not be read: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    *text = QString::fromUtf8(file.readAll());
    // The text is set only on success; a failed open leaves the caller's string as it was.
    return true;
}

bool LayoutStore::save(const QString &name, const QString &text, QString *error) const
{
    // Checked first, as an empty file name would make the path point at the folder itself.
    if (layouts::fileNameFor(name).isEmpty()) {
        if (error)
            *error = tr("Please give the layout a name.");
        return false;
    }
    QDir().mkpath(m_custom);
    // A failed write (a full disk) leaves the customised layout as it was.
    return safereplace::write(customPath(name), text.toUtf8(), error);
}

bool LayoutStore::revert(const QString &name, QString *error) const
{
    // Without a shipped file the custom one is the only copy, so it must not be removed.
    if (!hasShipped(name)) {
        if (error)
            *error = tr("There is no shipped layout %1 to go back to.").arg(layouts::fileNameFor(name));
        return false;
    }
    if (isCustomised(name) && !QFile::remove(customPath(name))) {
        if (error)
            *error = tr("%1 could not be removed.").arg(customPath(name));
        return false;
    }
    // Also reached when there was no customised file, since the shipped layout is then already in
    // use.
    return true;
}

} // namespace bw::output
