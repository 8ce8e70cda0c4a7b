/*
 * Registers two screen classes with the launcher's shared instance, each under its name together
 * with a factory from loadedscreen, which is given the same name.
 */
#include "projectscreens.h"

#include "frmprojects.h"

#include "scheduling/tracksheets/frmtrksheet.h"

#include "framework/launcher/launcher.h"
#include "framework/launcher/screenfactory.h"

namespace bw {

void registerprojectscreens()
{
    Launcher &launcher = Launcher::instance();
    launcher.registerScreen(QStringLiteral("frmprojects"), loadedscreen<frmprojects>(QStringLiteral("frmprojects")));
    launcher.registerScreen(QStringLiteral("frmtrksheet"), loadedscreen<frmtrksheet>(QStringLiteral("frmtrksheet")));
}

} // namespace bw
