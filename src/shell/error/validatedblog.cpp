/*
 * Adds the outcome of a database check to a log as one block of CR LF lines, built in memory and
 * written in one call.
 */
#include "validatedblog.h"

#include "logtime.h"

#include <QDir>
#include <QFile>

namespace bw::validatedblog {

QString path()
{
    return QDir::current().filePath(QStringLiteral("validatedb.log"));
}

bool append(const QDateTime &when, const QStringList &findings)
{
    QFile log(path());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QString text = QStringLiteral("******** Database checked on %1 ********\r\n").arg(logtime::dateTimeText(when));
    const QStringList lines = findings.isEmpty() ? QStringList{QStringLiteral("No problems were found.")} : findings;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    // The write may merely fill a buffer, so the flush is needed to notice a full disk.
    return log.write(text.toUtf8()) >= 0 && log.flush();
}

} // namespace bw::validatedblog
