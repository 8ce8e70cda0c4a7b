#include "clientscreens.h"

#include "frmclients.h"

#include "data/core/failure.h"
#include "framework/launcher/launcher.h"

namespace bw {

void registerclientscreens()
{
    Launcher::instance().registerScreen(QStringLiteral("frmclients"), [](Failure &failure) -> QWidget * {
        auto *screen = new frmclients();
        if (screen->loaded())
            return screen;
        delete screen;
        failure.number = err::TableNotAccessible;
        failure.message = QStringLiteral("The tables of frmclients could not be opened.");
        failure.procedure = QStringLiteral("frmclients");
        return nullptr;
    });
}

} // namespace bw
