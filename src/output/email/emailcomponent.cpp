/*
 * Maps a command text to one of two modal windows and blocks until it closes. True means the
 * command was known and its window shown; the dialog's own result is dropped, so callers cannot
 * tell from it whether mail was sent.
 */
#include "output/email/emailcomponent.h"

#include "data/core/prompt.h"
#include "framework/context/contextvalues.h"
#include "output/email/frmemail.h"
#include "output/email/frmemailsettings.h"

#include <QApplication>

namespace bw::output {

namespace emailcomponent {

bool available()
{
    return true;
}

bool run()
{
    return run(context::get(cv::pcTempRun));
}

bool run(const QString &command)
{
    // Letter case and extra blanks do not matter: "DO  FORM frmEmail" matches too. The message
    // below quotes the command as given.
    const QString form = command.simplified().toLower();
    if (form == QLatin1String("do form frmemail")) {
        frmemail window(QApplication::activeWindow());
        window.exec();
        return true;
    }
    if (form == QLatin1String("do form frmemailsettings")) {
        frmemailsettings window(QApplication::activeWindow());
        window.exec();
        return true;
    }
    prompt::messagebox(QCoreApplication::translate("bw::output::emailcomponent",
                                                   "The e-mail component does not know the request \"%1\".")
                           .arg(command),
                       QCoreApplication::translate("bw::output::emailcomponent", "E-mail"), Icon::Exclamation);
    return false;
}

} // namespace emailcomponent

void openEmailSettings()
{
    emailcomponent::run(QStringLiteral("DO FORM frmemailsettings"));
}

} // namespace bw::output
