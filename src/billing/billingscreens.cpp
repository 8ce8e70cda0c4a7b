#include "billingscreens.h"

#include "invoice/frminvoice.h"
#include "invoicelist/frminvoicelist.h"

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

void registerbillingscreens()
{
    Launcher &launcher = Launcher::instance();
    launcher.registerScreen(QStringLiteral("frminvoice"),
                            [](Failure &failure) { return create<frminvoice>("frminvoice", failure); });
    launcher.registerScreen(QStringLiteral("frminvoicelist"),
                            [](Failure &failure) { return create<frminvoicelist>("frminvoicelist", failure); });
}

} // namespace bw
