/*
 * Runs the combo's menu and, if something was chosen there, opens the form named by cformtocall as
 * a dialog. The combo is requeried afterwards, so that clients changed in the form show up.
 */
#include "clientcombo.h"

#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/mnucombo.h"

namespace bw {

ClientCombo::ClientCombo(QWidget *parent) : cbobw(parent) {}

void ClientCombo::showmenu()
{
    ContextScope menu;
    menu.declare(cv::pnMenuChoice, 0);
    mnucombo_bw(this);
    if (context::get(cv::pnMenuChoice) == 0)
        return;
    const QVariant chosen = value();
    {
        ContextScope scope;
        scope.declare(cv::plModal, true);
        if (hasselection() && chosen.toLongLong() != 0)
            scope.declare(cv::piArtist, chosen);
        Launcher::instance().doform(cformtocall());
    }
    requery();
}

} // namespace bw
