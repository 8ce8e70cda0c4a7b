/*
 * Ties two screen names to the factories that loadedscreen makes from their form classes, both on
 * the one shared launcher, so this must run before either name is launched.
 */
#include "billingscreens.h"

#include "invoice/frminvoice.h"
#include "invoicelist/frminvoicelist.h"

#include "framework/launcher/launcher.h"
#include "framework/launcher/screenfactory.h"

namespace bw {

void registerbillingscreens()
{
    Launcher &launcher = Launcher::instance();
    launcher.registerScreen(QStringLiteral("frminvoice"), loadedscreen<frminvoice>(QStringLiteral("frminvoice")));
    launcher.registerScreen(QStringLiteral("frminvoicelist"), loadedscreen<frminvoicelist>(QStringLiteral("frminvoicelist")));
}

} // namespace bw
