/*
 * Reads and writes single keys of one settings section, through the application's settings object
 * or, when there is none, a temporary one made on brindle.ini for that call.
 */
#include "studiosetting.h"

#include "framework/app/appvalues.h"
#include "framework/settings/inimgr.h"

namespace bw::studiosetting {

namespace {

QString section()
{
    // Asked for at each call, so a section named later applies from then on.
    const QString sec = app::pcsec();
    return sec.isEmpty() ? QStringLiteral("BRINDLE") : sec;
}

} // namespace

QString value(const QString &key)
{
    if (IniMgr *ini = app::oini())
        return ini->GetValue(section(), key);
    return IniMgr(QStringLiteral("brindle.ini")).GetValue(section(), key);
}

void setValue(const QString &key, const QString &value)
{
    if (IniMgr *ini = app::oini())
        ini->SetValue(section(), key, value);
    else
        IniMgr(QStringLiteral("brindle.ini")).SetValue(section(), key, value);
}

} // namespace bw::studiosetting
