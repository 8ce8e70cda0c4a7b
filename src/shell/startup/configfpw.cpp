/*
 * Builds the text of the run-time configuration file as UTF-8, with its four work-file settings
 * all pointing at the one temp folder passed in.
 */
#include "configfpw.h"

#include <QStringList>

namespace bw::configfpw {

QByteArray content(const QString &temppath)
{
    const QStringList lines = {
        QStringLiteral("RESOURCE=OFF"),
        QStringLiteral("SYSMENU=OFF"),
        QStringLiteral("SCREEN=OFF"),
        QStringLiteral("TMPFILES=") + temppath,
        QStringLiteral("EDITWORK=") + temppath,
        QStringLiteral("SORTWORK=") + temppath,
        QStringLiteral("PROGWORK=") + temppath,
        QStringLiteral("MVCOUNT=5000"),
    };
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

} // namespace bw::configfpw
