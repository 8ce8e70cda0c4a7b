/*
 * Registers how the clients screen is built, so the launcher can create it by name. A screen whose
 * tables did not load is deleted here, and the caller gets null with the failure filled in.
 */
#include "clientscreens.h"

#include "frmclients.h"

#include "data/core/failure.h"
#include "framework/launcher/launcher.h"

#include <QCoreApplication>

namespace bw {

void registerclientscreens()
{
    Launcher::instance().registerScreen(QStringLiteral("frmclients"), [](Failure &failure) -> QWidget * {
        auto *screen = new frmclients();
        if (screen->loaded())
            return screen;
        delete screen;
        failure.number = err::TableNotAccessible;
        failure.message =
            QCoreApplication::translate("frmclients", "The tables of frmclients could not be opened.");
        failure.procedure = QStringLiteral("frmclients");
        return nullptr;
    });
}

} // namespace bw
