#include "shellexec.h"

#include "data/core/appfolders.h"
#include "data/core/prompt.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace bw {

namespace shellopen {

QString noticeFor(int result)
{
    if (result > 32)
        return QString();
    switch (result) {
    case FileNotFound:
        return QCoreApplication::translate("bw::shellexec", "Invalid path or file name...");
    case NoAssociation:
        return QCoreApplication::translate("bw::shellexec", "Invalid action, or no application associated with the specified file...");
    case OutOfMemory:
        return QCoreApplication::translate("bw::shellexec", "Insufficient memory.");
    case BadProgram:
        return QCoreApplication::translate("bw::shellexec", "Invalid EXE file...");
    default:
        return QCoreApplication::translate("bw::shellexec", "External program could not start.");
    }
}

} // namespace shellopen

namespace {

// "http://…", "mailto:…" and other addresses carry a scheme; a drive
// letter ("C:\…") does not count as one.
bool hasScheme(const QString &target)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

// Targets come from stored data (links of a client, paths of written
// files): besides files, only the addresses a user means to follow are
// opened. Any other scheme could start a program or reach another machine.
bool allowedScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

// A relative file name is taken from the temporary-files folder, the
// working folder of every program the shell starts.
QString localPath(const QString &target)
{
    if (QDir::isAbsolutePath(target))
        return target;
    const QString temp = appFolders().temppath;
    const QDir base = temp.isEmpty() ? QDir::current() : QDir(temp);
    const QString inTemp = base.absoluteFilePath(target);
    return QFileInfo::exists(inTemp) ? inTemp : QDir::current().absoluteFilePath(target);
}

int open(const QString &target, const QString &action)
{
    const QString verb = action.trimmed().isEmpty() ? QStringLiteral("open") : action.trimmed().toLower();
    // The desktop knows one action: opening with the associated program.
    if (verb != QLatin1String("open"))
        return shellopen::NoAssociation;
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return shellopen::FileNotFound;
    QUrl url;
    if (hasScheme(trimmed)) {
        url = QUrl(trimmed, QUrl::TolerantMode);
        if (!url.isValid())
            return shellopen::FileNotFound;
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("file")) {
            // A file of this machine written as an address is still a file;
            // one on another host is not opened.
            if (!url.host().isEmpty() || !url.isLocalFile())
                return shellopen::NoAssociation;
            if (!QFileInfo::exists(url.toLocalFile()))
                return shellopen::FileNotFound;
        } else if (!allowedScheme(scheme)) {
            return shellopen::NoAssociation;
        }
    } else {
        const QString path = localPath(trimmed);
        if (!QFileInfo::exists(path))
            return shellopen::FileNotFound;
        url = QUrl::fromLocalFile(path);
    }
    return QDesktopServices::openUrl(url) ? shellopen::Opened : shellopen::NoAssociation;
}

} // namespace

int shellexec(const QString &target, const QString &action, const QString &parameters)
{
    // Parameters are for programs started by name; the desktop opens
    // documents and addresses without them, so they are not passed on.
    Q_UNUSED(parameters);
    const int result = open(target, action);
    const QString text = shellopen::noticeFor(result);
    if (!text.isEmpty())
        prompt::notice(text);
    return result;
}

} // namespace bw
