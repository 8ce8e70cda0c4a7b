/*
 * Sets TZ at most once per process, through a static initializer that runs on the first call.
 */
#include "localzone.h"

#include <QFileInfo>
#include <QtGlobal>

namespace bw {

void pinLocalZone()
{
    static const bool done = [] {
        if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
            return false;
        qputenv("TZ", ":/etc/localtime");
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace bw
