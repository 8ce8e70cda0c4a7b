#include "shellexec.h"

#include "data/core/appfolders.h"
#include "data/core/prompt.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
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

// "www.example.com/…" as people write web addresses, without a scheme.
bool isBareWebAddress(const QString &target)
{
    static const QRegularExpression web(QStringLiteral("^www\\.[^\\s/\\\\.][^\\s\\\\]*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    return web.match(target).hasMatch();
}

// Files the desktop would run rather than show: programs, scripts,
// launchers and shortcuts, told by their content and by their name.
bool isProgram(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return false;
    static const QStringList programTypes{
        QStringLiteral("application/x-executable"),     QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-sharedlib"),      QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-shellscript"),    QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),     QStringLiteral("application/x-msi"),
        QStringLiteral("application/x-ms-shortcut"),    QStringLiteral("application/x-bat"),
        QStringLiteral("application/x-java-archive"),   QStringLiteral("application/vnd.appimage"),
        QStringLiteral("application/x-executable-script"), QStringLiteral("application/vnd.microsoft.portable-executable"),
    };
    static const QStringList programSuffixes{
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"),
        QStringLiteral("msi"), QStringLiteral("lnk"), QStringLiteral("scr"), QStringLiteral("pif"),
        QStringLiteral("vbs"), QStringLiteral("ps1"), QStringLiteral("desktop"), QStringLiteral("sh"),
        QStringLiteral("run"), QStringLiteral("appimage"), QStringLiteral("jar"),
    };
    if (programSuffixes.contains(info.suffix().toLower()))
        return true;
    QMimeDatabase types;
    for (const QMimeType &type : {types.mimeTypeForFile(info, QMimeDatabase::MatchContent),
                                  types.mimeTypeForFile(info, QMimeDatabase::MatchExtension)})
        for (const QString &program : programTypes)
            if (type.inherits(program))
                return true;
    return false;
}

// A file of this machine is opened unless it is a program.
int openFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return shellopen::FileNotFound;
    if (isProgram(path))
        return shellopen::ProgramRefused;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? shellopen::Opened : shellopen::NoAssociation;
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
    // A bare web address opens in the browser, unless a file has that name.
    if (isBareWebAddress(trimmed) && !QFileInfo::exists(localPath(trimmed))) {
        url = QUrl(QStringLiteral("http://") + trimmed, QUrl::TolerantMode);
        if (!url.isValid())
            return shellopen::FileNotFound;
    } else if (hasScheme(trimmed)) {
        url = QUrl(trimmed, QUrl::TolerantMode);
        if (!url.isValid())
            return shellopen::FileNotFound;
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("file")) {
            // A file of this machine written as an address is still a file;
            // one on another host is not opened.
            if (!url.host().isEmpty() || !url.isLocalFile())
                return shellopen::NoAssociation;
            return openFile(url.toLocalFile());
        } else if (!allowedScheme(scheme)) {
            return shellopen::NoAssociation;
        }
    } else {
        return openFile(localPath(trimmed));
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
