/*
 * Routes each service the error handler needs through one shared ErrorHooks object: a wrapper
 * calls its hook if one is set and otherwise falls back to a default of its own. The hooks are
 * looked up at each call, so one set or cleared later takes effect from the next call on. Nothing
 * here locks the object.
 */
#include "errorhooks.h"

#include "datafolderdb.h"

#include "data/procs/procedures.h"
#include "data/store/store.h"
#include "framework/app/appvalues.h"
#include "framework/settings/inimgr.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace bw {

// Built on first use, so start-up code may set hooks before anything has read them.
ErrorHooks &errorHooks()
{
    static ErrorHooks hooks;
    return hooks;
}

namespace errorhooks {

void endApplication(int code)
{
    if (errorHooks().endApplication) {
        errorHooks().endApplication(code);
        return;
    }
    std::fflush(nullptr);
    // QCoreApplication::exit only tells the event loop to leave, so this call returns to its
    // caller; std::exit does not return.
    if (QCoreApplication::instance())
        QCoreApplication::exit(code);
    else
        std::exit(code);
}

bool printErrorReport(const QString &table, int row, const QVariantMap &whole)
{
    return errorHooks().printErrorReport && errorHooks().printErrorReport(table, row, whole);
}

bool openLink(const QString &link)
{
    if (errorHooks().openLink)
        return errorHooks().openLink(link);
    // StrictMode turns a malformed link into an invalid QUrl instead of letting Qt repair it.
    return QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode));
}

QString supportAddress()
{
    if (errorHooks().supportAddress) {
        const QString address = errorHooks().supportAddress().trimmed();
        return address.isEmpty() ? QString::fromLatin1(DefaultSupportEmail) : address;
    }
    // The settings file's value; a missing key is written back with the
    // default so that a studio sees where to change it.
    IniMgr *ini = app::oini();
    const QString section = QStringLiteral("BRINDLE");
    const QString key = QString::fromLatin1(SupportEmailKey);
    const QString address = ini ? ini->GetValue(section, key).trimmed() : QString();
    if (!address.isEmpty())
        return address;
    // A value of blanks only counts as missing too and is overwritten here.
    if (ini)
        ini->SetValue(section, key, QString::fromLatin1(DefaultSupportEmail));
    return QString::fromLatin1(DefaultSupportEmail);
}

QString studioName()
{
    return errorHooks().studioName ? errorHooks().studioName()
                                   : datafolderdb::firstSystemName(datafolderdb::path());
}

QString selectedTableFile()
{
    return errorHooks().selectedTableFile ? errorHooks().selectedTableFile() : QString();
}

void logIntegrityFailure(const QString &alias)
{
    if (errorHooks().logIntegrityFailure)
        errorHooks().logIntegrityFailure(alias);
    else
        LogRIFailure(true, alias);
}

QStringList validateDatabase()
{
    return errorHooks().validateDatabase ? errorHooks().validateDatabase()
                                         : datafolderdb::check(datafolderdb::path());
}

void releaseForRepair(const QString &file)
{
    // The default closes the whole shared store, whichever file is named.
    if (errorHooks().releaseForRepair)
        errorHooks().releaseForRepair(file);
    else
        Store::closeShared();
}

void reopenRepaired(const QString &file)
{
    // There is no default: without a hook nothing is reopened here.
    if (errorHooks().reopenRepaired)
        errorHooks().reopenRepaired(file);
}

} // namespace errorhooks
} // namespace bw
