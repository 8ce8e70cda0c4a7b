/*
 * Lists the layouts compiled in as Qt resources and copies the missing ones to a folder. A failed
 * copy ends install() but leaves the earlier copies, so a later call carries on from there.
 */
#include "output/engine/shippedlayouts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

// Kept outside the namespace because Q_INIT_RESOURCE declares a function that must be global.
static void initShippedLayouts()
{
    Q_INIT_RESOURCE(shippedlayouts);
}

namespace bw::output::shippedlayouts {

QStringList names()
{
    initShippedLayouts();
    return QDir(QStringLiteral(":/reports")).entryList({QStringLiteral("*.frx")}, QDir::Files, QDir::Name);
}

bool install(const QString &reportsFolder, QString *error)
{
    QDir folder(reportsFolder);
    if (!folder.exists() && !QDir().mkpath(reportsFolder)) {
        if (error)
            *error = QCoreApplication::translate("bw::shippedlayouts", "The reports folder %1 could not be created.").arg(reportsFolder);
        return false;
    }
    for (const QString &name : names()) {
        const QString target = folder.filePath(name);
        if (QFile::exists(target))
            continue;
        if (!QFile::copy(QStringLiteral(":/reports/") + name, target)) {
            if (error)
                *error = QCoreApplication::translate("bw::shippedlayouts", "The report layout %1 could not be written.").arg(target);
            return false;
        }
        // A file copied out of Qt resources is read-only, so the owner needs write permission
        // before the layout can be edited.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return true;
}

} // namespace bw::output::shippedlayouts
