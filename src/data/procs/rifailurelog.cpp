#include "procedures.h"

#include "data/core/appfolders.h"
#include "data/core/callstack.h"
#include "data/session/datasession.h"

#include <QDateTime>
#include <QFile>

namespace bw {

void LogRIFailure(bool suppressMessage, const QString &alias)
{
    Q_UNUSED(suppressMessage); // nothing here closes the databases
    const QString named = alias.trimmed().isEmpty() ? DataSession::main().selectedAlias() : alias.trimmed();
    QFile log(folders::program() + QStringLiteral("RIFailures.log"));
    const bool existed = log.exists();
    // A log that cannot be written does not stop the report to the user.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QString entry;
    if (existed)
        entry += QStringLiteral(" \r\n");
    entry += QStringLiteral("******** Failure occurred on %1 to Alias: %2 ********\r\n")
                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP")),
                      named.toUpper());
    entry += QStringLiteral("Call Stack: \r\n") + callStackText() + QStringLiteral("\r\n");
    log.write(entry.toUtf8());
}

} // namespace bw
