/*
 * Runs the combo's manage menu and, after a choice, opens the screen for the client's projects as
 * a dialog, then calls the reload callback.
 */
#include "projectcombo.h"

#include "data/core/prompt.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/mnucombo.h"

namespace bw {

ProjectCombo::ProjectCombo(QWidget *parent) : cbobw(parent) {}

void ProjectCombo::showmenu()
{
    const qint64 client = m_client ? m_client() : 0;
    if (client == 0) {
        prompt::messagebox(tr("You must choose an Artist before continuing."),
                           tr("Required Field"), Icon::Exclamation, Buttons::Ok);
        return;
    }
    ContextScope menu;
    // The choice starts at 0, so a menu left without choosing opens nothing.
    menu.declare(cv::pnMenuChoice, 0);
    mnucombo_bw(this);
    if (context::get(cv::pnMenuChoice) == 0)
        return;
    {
        // This inner scope ends before m_reload runs, so the dialog's values do not reach it.
        ContextScope scope;
        scope.declare(cv::plModal, true);
        scope.declare(cv::pnArtist, client);
        scope.declare(cv::piProject, value().toLongLong());
        Launcher::instance().doform(cformtocall());
    }
    if (m_reload)
        m_reload();
}

} // namespace bw
