#include "clientcombo.h"

#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/mnucombo.h"

namespace bw {

ClientCombo::ClientCombo(QWidget *parent) : cbobw(parent)
{
    setLmanage(true);
    setClookupname(QStringLiteral("Clients"));
    setCformtocall(QStringLiteral("frmclients"));
    // As wide as the longest name a client can have.
    setMinimumContentsLength(30);
}

void ClientCombo::showmenu()
{
    ContextScope menu;
    menu.declare(QStringLiteral("pnMenuChoice"), 0);
    mnucombo_bw(this);
    if (context::number(QStringLiteral("pnMenuChoice")) == 0)
        return;
    const QVariant chosen = value();
    {
        ContextScope scope;
        scope.declare(QStringLiteral("plModal"), true);
        if (hasselection() && chosen.toLongLong() != 0)
            scope.declare(QStringLiteral("piArtist"), chosen);
        Launcher::instance().doform(cformtocall());
    }
    requery();
}

} // namespace bw
