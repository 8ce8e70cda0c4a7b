#include "projectcombo.h"

#include "data/core/prompt.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/mnucombo.h"

namespace bw {

ProjectCombo::ProjectCombo(std::function<qint64()> client, std::function<void()> reload, QWidget *parent)
    : cbobw(parent), m_client(std::move(client)), m_reload(std::move(reload))
{
    setLmanage(true);
    setClookupname(QStringLiteral("Projects"));
    setCformtocall(QStringLiteral("frmprojects"));
    // As wide as the longest name a project can have.
    setMinimumContentsLength(30);
}

void ProjectCombo::showmenu()
{
    const qint64 client = m_client();
    if (client == 0) {
        prompt::messagebox(QStringLiteral("You must choose an Artist before continuing."),
                           QStringLiteral("Required Field"), Icon::Exclamation, Buttons::Ok);
        return;
    }
    ContextScope menu;
    menu.declare(cv::pnMenuChoice, 0);
    mnucombo_bw(this);
    if (context::get(cv::pnMenuChoice) == 0)
        return;
    {
        ContextScope scope;
        scope.declare(cv::plModal, true);
        scope.declare(cv::pnArtist, client);
        scope.declare(cv::piProject, value().toLongLong());
        Launcher::instance().doform(cformtocall());
    }
    m_reload();
}

} // namespace bw
