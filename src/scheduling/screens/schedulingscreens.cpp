#include "schedulingscreens.h"

#include "frmcalendar.h"
#include "frmexportcalendar.h"
#include "frmsessions.h"

#include "framework/launcher/launcher.h"
#include "framework/launcher/screenfactory.h"

namespace bw {

void registerschedulingscreens()
{
    Launcher &launcher = Launcher::instance();
    launcher.registerScreen(QStringLiteral("frmsessions"), loadedscreen<frmsessions>(QStringLiteral("frmsessions")));
    launcher.registerScreen(QStringLiteral("frmcalendar"), loadedscreen<frmcalendar>(QStringLiteral("frmcalendar")));
    launcher.registerScreen(QStringLiteral("frmexportcalendar"),
                            loadedscreen<frmexportcalendar>(QStringLiteral("frmexportcalendar")));
}

} // namespace bw
