#include "schedulingscreens.h"

#include "frmcalendar.h"
#include "frmexportcalendar.h"
#include "frmsessions.h"

#include "data/core/failure.h"
#include "framework/launcher/launcher.h"

namespace bw {

namespace {

template <typename Screen>
QWidget *create(const char *name, Failure &failure)
{
    auto *screen = new Screen();
    if (screen->loaded())
        return screen;
    delete screen;
    failure.number = err::TableNotAccessible;
    failure.message = QStringLiteral("The tables of %1 could not be opened.").arg(QLatin1String(name));
    failure.procedure = QLatin1String(name);
    return nullptr;
}

} // namespace

void registerschedulingscreens()
{
    Launcher &launcher = Launcher::instance();
    launcher.registerScreen(QStringLiteral("frmsessions"),
                            [](Failure &failure) { return create<frmsessions>("frmsessions", failure); });
    launcher.registerScreen(QStringLiteral("frmcalendar"),
                            [](Failure &failure) { return create<frmcalendar>("frmcalendar", failure); });
    launcher.registerScreen(QStringLiteral("frmexportcalendar"), [](Failure &failure) {
        return create<frmexportcalendar>("frmexportcalendar", failure);
    });
}

} // namespace bw
