/*
 * Builds the plain-text form of an error case and appends it to errorlog.log. addtoerrorslog takes
 * the location from path and the text from entry, and writes it as UTF-8.
 */
#include "errorlogtext.h"

#include "logtime.h"

#include "data/core/appfolders.h"

#include <QDir>
#include <QFile>

namespace bw {

namespace errorlogtext {

QString path()
{
    const QString folder = appFolders().progpath.isEmpty() ? QDir::currentPath() : folders::program();
    return QDir(folder).filePath(QStringLiteral("errorlog.log"));
}

QString entry(const ErrorCase &c)
{
    const QLatin1String end("\r\n");
    // The leading line end gives the empty line that parts this entry from the one before.
    return end + QLatin1String(Heading) + logtime::dateTimeText(c.when) + QLatin1String(HeadingEnd) + end
        + QLatin1String(Number) + QString::number(c.failure.number) + end
        + QLatin1String(Message) + c.failure.message + end
        + QLatin1String(Program) + c.failure.procedure + end
        + QLatin1String(LineNo) + QString::number(c.failure.line) + end
        + QLatin1String(Code) + c.failure.source + end
        + QLatin1String(Company) + c.company + end
        + QLatin1String(User) + c.initials + end;
}

} // namespace errorlogtext

bool addtoerrorslog(const ErrorCase &c)
{
    QFile log(errorlogtext::path());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray text = errorlogtext::entry(c).toUtf8();
    // A short write counts as a failure, and flush hands Qt's buffer to the system before success
    // is reported.
    return log.write(text) == text.size() && log.flush();
}

} // namespace bw
