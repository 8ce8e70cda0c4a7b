#include "projectscreens.h"

#include "frmprojects.h"

#include "scheduling/tracksheets/frmtrksheet.h"

#include "scheduling/common/screenfactory.h"
#include "framework/launcher/launcher.h"

namespace bw {

void registerprojectscreens()
{
    Launcher &launcher = Launcher::instance();
    launcher.registerScreen(QStringLiteral("frmprojects"),
                            [](Failure &failure) { return createscreen<frmprojects>("frmprojects", failure); });
    launcher.registerScreen(QStringLiteral("frmtrksheet"),
                            [](Failure &failure) { return createscreen<frmtrksheet>("frmtrksheet", failure); });
}

} // namespace bw
