/*
 * Appends failures on an alias to RIFailures.log: append gathers the time and the call stack, and
 * entry formats them.
 */
#include "integrityfailurelog.h"

#include "clipcallstack.h"
#include "logtime.h"

#include "data/core/appfolders.h"

#include <QFile>

namespace bw::integrityfailurelog {

QString path()
{
    return folders::program() + QStringLiteral("RIFailures.log");
}

QString entry(const QDateTime &when, const QString &alias, const QString &callStack, bool existed)
{
    QString text;
    if (existed)
        text += QStringLiteral(" \r\n");
    text += QStringLiteral("******** Failure occurred on %1 to Alias: %2 ********\r\n")
                .arg(logtime::dateTimeText(when), alias.toUpper());
    text += QStringLiteral("Call Stack: \r\n") + callStack + QStringLiteral("\r\n");
    return text;
}

bool append(const QString &alias)
{
    QFile log(path());
    // Asked before open, because opening for append creates the file and a new log would then
    // start with a separator line.
    const bool existed = log.exists();
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QString text = entry(QDateTime::currentDateTime(), alias, clipcallstack(), existed);
    // QFile::write returns -1 on an error, so zero or more counts as written.
    return log.write(text.toUtf8()) >= 0;
}

} // namespace bw::integrityfailurelog
