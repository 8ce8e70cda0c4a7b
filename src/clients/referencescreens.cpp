/*
 * Registers the two reference screens with the launcher, each under its class name and with a
 * factory from loadedscreen, so that they can be asked for by name.
 */
#include "referencescreens.h"

#include "countries/frmcountries.h"
#include "studioinfo/frmstudioinfo.h"

#include "framework/launcher/screenfactory.h"

namespace bw {

void registerreferencescreens()
{
    Launcher &launcher = Launcher::instance();
    launcher.registerScreen(QStringLiteral("frmcountries"), loadedscreen<frmcountries>(QStringLiteral("frmcountries")));
    launcher.registerScreen(QStringLiteral("frmstudioinfo"),
                            loadedscreen<frmstudioinfo>(QStringLiteral("frmstudioinfo")));
}

} // namespace bw
