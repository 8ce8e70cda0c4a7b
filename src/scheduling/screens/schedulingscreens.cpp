/*
 * Registers the scheduling screens with the launcher, so that other code can open them by name
 * without including their classes. Each entry is a function that creates the screen when called
 * and is given a Failure to report through.
 */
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
    launcher.registerScreen(QStringLiteral("frmsessions"),
                            [](Failure &failure) { return createscreen<frmsessions>("frmsessions", failure); });
    launcher.registerScreen(QStringLiteral("frmcalendar"),
                            [](Failure &failure) { return createscreen<frmcalendar>("frmcalendar", failure); });
    launcher.registerScreen(QStringLiteral("frmexportcalendar"), [](Failure &failure) {
        return createscreen<frmexportcalendar>("frmexportcalendar", failure);
    });
}

} // namespace bw
