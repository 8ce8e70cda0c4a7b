/*
 * Joins the program's modules at start-up: it hands functions of the output, maintenance and error
 * modules to hooks, has the screens registered, and settles the database connection and the report
 * layouts. The functions keep no state of their own; they work through shared holders such as the
 * ini manager, appFolders and Store. connectDatabase therefore needs the ini manager and the data
 * folder set beforehand, and installShippedLayouts the reports folder. prepareNewWorkingFolder
 * stands apart: CommandLine::enterFolder calls it with a path, before that folder becomes the
 * current one.
 */
#include "components.h"
#include "maintjobs.h"

#include "shell/error/errorcase.h"
#include "shell/maint/frmdbcmaint.h"
#include "shell/error/errorhooks.h"
#include "shell/error/errorlogtext.h"
#include "shell/help/runthehelp.h"

#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/store/store.h"
#include "data/store/storesettings.h"
#include "framework/app/appvalues.h"
#include "framework/launcher/actionhooks.h"
#include "framework/launcher/menucommands.h"
#include "framework/settings/inimgr.h"
#include "billing/billingscreens.h"
#include "billing/invitem/frminvitem.h"
#include "clients/referencescreens.h"
#include "clients/clients/clientscreens.h"
#include "billing/receivables/frmrevenue.h"
#include "clients/contacts/frmcontacts.h"
#include "clients/sesstype/frmsesstype.h"
#include "maint/defaultrows/checkprepopulated.h"
#include "maint/structure/dbcmaint.h"
#include "maint/update/updatesystem.h"
#include "output/designer/reportdesigner.h"
#include "output/email/emailcomponent.h"
#include "output/engine/shippedlayouts.h"
#include "output/print/errorreport.h"
#include "scheduling/projects/projectscreens.h"
#include "scheduling/screens/schedulingscreens.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bw::components {

namespace {
constexpr const char *DatabaseSection = "DATABASE";
constexpr const char *ConnectionKey = "CONNECTION";
} // namespace

void connectServices()
{
    // The lambdas only store the call; nothing opens until the command is run. The launcher's
    // headers name just the commands, and the functions behind them are tied on here.
    actionhooks::add(menucommands::emailsettings, [] { output::openEmailSettings(); });
    actionhooks::add(menucommands::reportdesigner, [] { output::startReportDesigner(); });
    maintjobs::connectMenuCommands();
    actionhooks::add(menucommands::runmaint, runmaint);
    errorHooks().printErrorReport = output::printErrorReport;
    // The next use of the store opens the repaired file instead of the old one.
    errorHooks().reopenRepaired = [](const QString &) { Store::closeShared(); };
    // The install steps are registered in the order structure, default rows, update. Keep that
    // order when adding one, since rows can only go into tables that exist.
    structurestep::registerInstallStep();
    // A default-rows file that is missing or damaged is noted in the error
    // log; the other tables are filled and start-up goes on.
    defaultrows::registerInstallStep([](const Failure &problem) {
        // When even the error log cannot be written, the message goes out as a warning, so the
        // problem still leaves a trace.
        if (!addtoerrorslog(ErrorCase::now(problem)))
            qWarning().noquote() << "errorlog.log could not be written:" << problem.message;
    });
    // What the update did is printed; what it could not do goes to the error log.
    updatesystemstep::registerInstallStep([](const QString &line, bool problem) {
        if (!problem) {
            qInfo().noquote() << "updatesystem:" << line;
            return;
        }
        // The update step reports plain text, while ErrorCase::now is given a Failure, so one is
        // built around the line with updatesystem as its origin.
        const Failure failure{0, line, QStringLiteral("updatesystem"), QStringLiteral("updatesystem"), 0};
        if (!addtoerrorslog(ErrorCase::now(failure)))
            qWarning().noquote() << "errorlog.log could not be written:" << line;
    });
}

void registerScreens()
{
    registerschedulingscreens();
    registerprojectscreens();
    registerinvitemdialog();
    registerbillingscreens();
    registersesstypedialog();
    registerreferencescreens();
    registerclientscreens();
    registercontactscreens();
    registerreceivablesreports();
    help::registerhelp();
}

// False means the user has already been told why and the shared store settings were left as they
// were.
bool connectDatabase()
{
    // Without an ini manager the setting is read as empty, and fromConnectionSetting decides what
    // an empty one means for the data folder.
    const QString connection = app::oini()
        ? app::oini()->GetValue(QString::fromLatin1(DatabaseSection), QString::fromLatin1(ConnectionKey))
        : QString();
    StoreSettings settings;
    QString error;
    if (!StoreSettings::fromConnectionSetting(connection, appFolders().datapath, &settings, &error)) {
        // Falling back to a local file would split the studio's data.
        prompt::messagebox(error, QCoreApplication::translate("bw::components", "Database Connection"), Icon::Stop, Buttons::Ok);
        return false;
    }
    Store::setSharedSettings(settings);
    return true;
}

// A failed install is shown to the user but not returned, so the caller carries on either way. A
// reports folder that is unset or does not exist is passed over silently; it is not created here.
void installShippedLayouts()
{
    const QString folder = appFolders().reptpath;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QString error;
    if (!output::shippedlayouts::install(folder, &error))
        prompt::messagebox(error, QCoreApplication::translate("bw::components", "Report Layouts"), Icon::Exclamation, Buttons::Ok);
}

// For a folder Studio this makes Studio/data, Studio/reports and Studio/INSTALL.TXT. The paths are
// built from the argument because the folder is not current yet. Callers may pass a null error; on
// false, some of the folders may already have been made.
bool prepareNewWorkingFolder(const QString &folder, QString *error)
{
    QDir dir(folder);
    // mkpath also succeeds for a folder that is already there. Once data exists, enterFolder no
    // longer takes the working folder for a new one.
    for (const char *sub : {"data", "reports"}) {
        if (!dir.mkpath(QString::fromLatin1(sub))) {
            if (error)
                *error = QCoreApplication::translate("bw::components", "Cannot create the folder \"%1\".").arg(dir.filePath(QString::fromLatin1(sub)));
            return false;
        }
    }
    // WriteOnly empties an INSTALL.TXT that is already there. Without the Text flag the line end
    // is written as given, CR LF on every platform.
    QFile marker(dir.filePath(QStringLiteral("INSTALL.TXT")));
    if (!marker.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QCoreApplication::translate("bw::components", "Cannot create the file \"%1\".").arg(marker.fileName());
        return false;
    }
    marker.write("Brindlework: the one-time install steps run at the next start.\r\n");
    return true;
}

} // namespace bw::components
