#include "billingscreens.h"

#include "invoice/frminvoice.h"
#include "invoicelist/frminvoicelist.h"

#include "framework/launcher/launcher.h"
#include "framework/launcher/screenfactory.h"

namespace bw {

void registerbillingscreens()
{
    Launcher &launcher = Launcher::instance();
    launcher.registerScreen(QStringLiteral("frminvoice"),
                            [](Failure &failure) { return createscreen<frminvoice>("frminvoice", failure); });
    launcher.registerScreen(QStringLiteral("frminvoicelist"),
                            [](Failure &failure) { return createscreen<frminvoicelist>("frminvoicelist", failure); });
}

} // namespace bw
