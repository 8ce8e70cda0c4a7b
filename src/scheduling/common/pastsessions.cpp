#include "pastsessions.h"

#include "framework/app/appvalues.h"
#include "framework/settings/inimgr.h"

#include <QString>

namespace bw::pastsessions {

namespace {

const QString kKey = QStringLiteral("PASTSESSIONS");

QString section()
{
    const QString sec = app::pcsec();
    return sec.isEmpty() ? QStringLiteral("BRINDLE") : sec;
}

} // namespace

bool shown()
{
    if (IniMgr *ini = app::oini())
        return ini->GetValue(section(), kKey).trimmed() == QLatin1String("1");
    return IniMgr(QStringLiteral("brindle.ini")).GetValue(section(), kKey).trimmed() == QLatin1String("1");
}

void setShown(bool shown)
{
    const QString value = shown ? QStringLiteral("1") : QStringLiteral("0");
    if (IniMgr *ini = app::oini())
        ini->SetValue(section(), kKey, value);
    else
        IniMgr(QStringLiteral("brindle.ini")).SetValue(section(), kKey, value);
}

} // namespace bw::pastsessions
