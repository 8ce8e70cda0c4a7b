/*
 * Runs the backup, restore, check and import jobs of the command line and serves the backup and
 * restore commands of the menu. Both ways meet in makeBackup and restoreBackup and differ in how
 * they report: the job on the standard streams, the menu in message boxes. A job splits its
 * arguments, enters the working folder, installs a prompter that answers by itself and finds the
 * folders and the database. It then opens a Store of its own, except for a restore, which works
 * from the settings alone. The menu uses the shared Store and closes it before a restore.
 */
#include "maintjobs.h"

#include "commandline.h"
#include "components.h"

#include "shell/startup/startup.h"

#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/store/store.h"
#include "framework/app/appvalues.h"
#include "framework/dialogs/filechooser.h"
#include "framework/launcher/actionhooks.h"
#include "framework/launcher/launcher.h"
#include "framework/launcher/menucommands.h"
#include "framework/settings/inimgr.h"
#include "maint/backup/databasebackup.h"
#include "maint/check/databasecheck.h"
#include "maint/import/dbfimport.h"
#include "maint/structure/tablesetup.h"
#include "maint/update/updatesystem.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>

namespace bw::maintjobs {

namespace {

const QString Backup = QStringLiteral("--backup");
const QString Restore = QStringLiteral("--restore");
const QString Check = QStringLiteral("--check");
const QString ImportDbf = QStringLiteral("--import-dbf");

void out(const QString &line) { std::fprintf(stdout, "%s\n", qPrintable(line)); }
void err(const QString &line) { std::fprintf(stderr, "%s\n", qPrintable(line)); }

// Without a display every message is printed and answered with its
// default button.
class PrintingPrompter : public Prompter {
public:
    Answer ask(const Message &message) override
    {
        err(message.title.isEmpty() ? message.text : message.title + QStringLiteral(": ") + message.text);
        // Nobody is there to go and ask the other users: a question that
        // can be declined is declined.
        switch (message.buttons) {
        // Each kind of question gets the answer that stops the step asking: Cancel where there is
        // one, otherwise No or Abort. Only a plain message with a single button is answered Ok.
        case Buttons::OkCancel:
        case Buttons::RetryCancel:
        case Buttons::YesNoCancel: return Answer::Cancel;
        case Buttons::YesNo: return Answer::No;
        case Buttons::AbortRetryIgnore: return Answer::Abort;
        case Buttons::Ok: break;
        }
        return Answer::Ok;
    }
    // Dropped, so that progress texts do not mix with the findings a job prints.
    void notice(const QString &) override {}
};

// Built from the current folder, so it names the right file only once the working folder has been
// entered.
QString settingsFile() { return QDir::current().absoluteFilePath(Startup::settingsFileName()); }

// The settings file and the custom layouts, saved in every backup.
QList<backup::SavedFile> filesToSave()
{
    QList<backup::SavedFile> files;
    QFile settings(settingsFile());
    if (settings.open(QIODevice::ReadOnly))
        files.append({Startup::settingsFileName(), settings.readAll()});
    if (appFolders().custpath.isEmpty())
        return files;
    const QDir custom(appFolders().custpath);
    QDirIterator it(custom.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile layout(it.next());
        // The name in the backup is "custom/" and the path below the custom folder, so layouts in
        // subfolders keep their place: a/b.txt is saved as custom/a/b.txt. restoreMissingLayouts
        // relies on this prefix.
        if (layout.open(QIODevice::ReadOnly))
            files.append({QStringLiteral("custom/") + custom.relativeFilePath(layout.fileName()), layout.readAll()});
    }
    return files;
}

// Layouts saved in the backup and missing from the custom folder come
// back; the settings file and layouts that exist are left as they are.
QStringList restoreMissingLayouts(const QString &file)
{
    QList<backup::SavedFile> files;
    QString error;
    QStringList lines;
    // By now the database has been replaced, so a failure here becomes a line of the report and
    // does not turn the restore into a failed one.
    if (!backup::savedFiles(file, &files, &error))
        return {QCoreApplication::translate("bw::maintjobs", "The layouts saved in the backup could not be read: %1").arg(error)};
    if (appFolders().custpath.isEmpty())
        return lines;
    const QDir custom(appFolders().custpath);
    for (const backup::SavedFile &f : files) {
        // This also passes over the settings file, which is saved under its bare name.
        if (!f.name.startsWith(QLatin1String("custom/")))
            continue;
        // 7 is the length of "custom/": custom/a/b.txt becomes a/b.txt. The two must change
        // together.
        const QString relative = f.name.mid(7);
        // Such a name could lead to a place outside the custom folder. The test looks for two dots
        // anywhere, so a layout called a..b is passed over as well.
        if (relative.contains(QLatin1String("..")) || QDir::isAbsolutePath(relative))
            continue;
        const QString target = custom.absoluteFilePath(relative);
        if (QFileInfo::exists(target))
            continue;
        // Opening a file for writing does not make its folder. If the folder cannot be made, the
        // open below fails and the layout is reported as not restored.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile layout(target);
        // QFile buffers what it writes, so a full disk may show only at the flush; without it a
        // cut-off layout could be reported as restored.
        if (layout.open(QIODevice::WriteOnly) && layout.write(f.content) == f.content.size() && layout.flush())
            lines << QCoreApplication::translate("bw::maintjobs", "%1 restored").arg(f.name);
        else
            lines << QCoreApplication::translate("bw::maintjobs", "%1 could not be restored").arg(f.name);
    }
    return lines;
}

backup::Outcome makeBackup(Store &store, const QString &file)
{
    // An empty name asks for a dated file in the backups folder. The menu always comes this way,
    // the job when no FILE was given.
    const QString target = file.isEmpty()
        ? backup::datedFile(backupFolder(), QStringLiteral("brindle"), QDateTime::currentDateTime())
        : file;
    return backup::make(store, target, filesToSave());
}

backup::Outcome restoreBackup(const QString &file)
{
    backup::Outcome outcome =
        backup::restore(Store::sharedSettings(), file, backupFolder(), QDateTime::currentDateTime());
    // Layouts are brought back only after the database itself; a failed restore leaves the custom
    // folder alone.
    if (outcome.ok)
        outcome.lines << restoreMissingLayouts(file);
    return outcome;
}

// Turns an outcome into output and an exit status. The lines are printed for a failure too, since
// they tell how far the work came. The success text must hold a %1 for the file name.
int report(const backup::Outcome &outcome, const QString &success)
{
    for (const QString &line : outcome.lines)
        out(line);
    if (!outcome.ok) {
        err(outcome.error);
        return 1;
    }
    if (!outcome.kept.isEmpty())
        out(QCoreApplication::translate("bw::maintjobs", "The replaced database is kept as %1.").arg(QDir::toNativeSeparators(outcome.kept)));
    out(success.arg(QDir::toNativeSeparators(outcome.file)));
    return 0;
}

int runBackup(const QString &file)
{
    // A Store of the job's own, opened from the settings that connectDatabase has chosen; the
    // shared one is not used here.
    Store store(Store::sharedSettings());
    QString error;
    if (!store.open(&error)) {
        err(QCoreApplication::translate("bw::maintjobs", "The database could not be opened: %1").arg(error));
        return 1;
    }
    return report(makeBackup(store, file), QCoreApplication::translate("bw::maintjobs", "The Database has been backed up to %1."));
}

int runRestore(const QString &file)
{
    return report(restoreBackup(file), QCoreApplication::translate("bw::maintjobs", "The Database has been restored from %1."));
}

int runCheck()
{
    Store store(Store::sharedSettings());
    QString error;
    if (!store.open(&error)) {
        err(QCoreApplication::translate("bw::maintjobs", "The database could not be opened: %1").arg(error));
        return 1;
    }
    const DatabaseCheckReport result = checkDatabase(store);
    for (const QString &line : result.done)
        out(line);
    for (const QString &line : result.problems)
        err(line);
    // The status follows ok(), not the number of lines printed. What was done goes to standard
    // output and problems to standard error, so a script can keep them apart.
    if (!result.ok())
        return 1;
    out(QCoreApplication::translate("bw::maintjobs", "The database is in order."));
    return 0;
}

int runImport(const QString &source)
{
    Store store(Store::sharedSettings());
    QString error;
    if (!store.open(&error)) {
        err(QCoreApplication::translate("bw::maintjobs", "The database could not be opened: %1").arg(error));
        return 1;
    }
    // The tables the import does not bring are made as at installation.
    const TableSetupReport setup = setUpTables(store);
    // Without its tables the database is not ready for the import, so the job ends here, before
    // the older folder is read.
    if (!setup.ok()) {
        for (const QString &line : setup.failures)
            err(line);
        return 1;
    }
    // Without a display nobody can agree to adding to a database in use.
    const ImportReport imported = importDbfFolder(store, source, [] { return false; });
    // The whole listing goes to one stream: standard output when the import is ok, standard error
    // when it is not.
    for (const QString &line : imported.lines())
        (imported.ok() ? out : err)(line);
    // Only listed problems end the job before the update. A result that is not ok for another
    // reason still gets the update and fails at the test further down.
    if (!imported.problems.isEmpty())
        return 1;
    // The imported rows get the updates an older database gets.
    const UpdateSystemReport updated = updatesystem(store);
    for (const QString &line : updated.lines())
        out(line);
    if (!imported.ok() || !updated.ok()) {
        err(QCoreApplication::translate("bw::maintjobs", "The older data folder was imported with the problems listed."));
        return 1;
    }
    out(QCoreApplication::translate("bw::maintjobs", "The older data folder %1 has been imported.").arg(QDir::toNativeSeparators(source)));
    return 0;
}

// Splits the job's arguments into the file and the working folder.
bool splitArguments(const QString &option, const QStringList &arguments, QString *file, QString *folder,
                    QString *error)
{
    const auto tooMany = [&] {
        *error = QCoreApplication::translate("bw::maintjobs", "Too many arguments for %1.").arg(option);
        return false;
    };
    // --check has no file, so its single argument is the working folder; the other jobs take the
    // file first.
    if (option == Check) {
        if (arguments.size() > 1)
            return tooMany();
        *folder = arguments.value(0);
        return true;
    }
    // A restore or an import without a source is refused, while --backup can do without a name.
    if ((option == Restore || option == ImportDbf) && arguments.isEmpty()) {
        *error = option == Restore ? QCoreApplication::translate("bw::maintjobs", "--restore needs the backup file to restore.")
                                   : QCoreApplication::translate("bw::maintjobs", "--import-dbf needs the older data folder to import.");
        return false;
    }
    if (arguments.size() > 2)
        return tooMany();
    *file = arguments.value(0);
    *folder = arguments.value(1);
    // One argument to --backup: a folder that exists is the working folder.
    if (option == Backup && arguments.size() == 1 && QFileInfo(arguments[0]).isDir()) {
        *folder = arguments[0];
        // With an existing folder /srv/work, "--backup /srv/work" backs up that working folder
        // into a dated file, while "--backup copy.db" writes copy.db for the default folder. With
        // two arguments the first is always the file.
        file->clear();
    }
    // Relative to where the command was given, not to the working folder.
    if (!file->isEmpty())
        *file = QFileInfo(*file).absoluteFilePath();
    return true;
}

} // namespace

bool isOption(const QString &argument)
{
    return argument == Backup || argument == Restore || argument == Check || argument == ImportDbf;
}

QString helpLines()
{
    return QCoreApplication::translate("bw::maintjobs",
        "  --backup [FILE] [folder]\n"
        "                 write a checked backup of the database, the settings file and\n"
        "                 the custom layouts into FILE (default: a dated file in the\n"
        "                 backups folder) and exit\n"
        "  --restore FILE [folder]\n"
        "                 put the backup FILE in place of the database (no other copy\n"
        "                 may have it open; the replaced database is kept as a dated\n"
        "                 file in the backups folder) and exit\n"
        "  --check [folder]\n"
        "                 bring the table structures into line, run the integrity check,\n"
        "                 print the findings and exit (0 only when all is well)\n"
        "  --import-dbf FOLDER [folder]\n"
        "                 import the tables of an older data folder into an empty\n"
        "                 database, print what was read, imported and refused per\n"
        "                 table and exit\n");
}

// Reads the backups folder from the settings, or falls back to "backups" below the current folder.
// The result is only a path; no folder is made here.
QString backupFolder()
{
    const QString section = QStringLiteral("FILE PATHS");
    const QString key = QStringLiteral("BACKPATH");
    QString folder = app::oini() ? app::oini()->GetValue(section, key) : QString();
    if (folder.isEmpty()) {
        folder = QDir::current().absoluteFilePath(QStringLiteral("backups"));
        // The default is written back, so later backups and the restore dialog find the same
        // folder even if the current folder is another one by then.
        if (app::oini())
            app::oini()->SetValue(section, key, folder);
    }
    return folder;
}

int run(const QString &option, const QStringList &arguments, int argc, char **argv)
{
    QString file, folder, error;
    // Must come before enterFolder, because it makes the file name absolute while the current
    // folder is still the caller's. Unfitting arguments give status 2, later failures 1.
    if (!splitArguments(option, arguments, &file, &folder, &error)) {
        err(error);
        return 2;
    }
    if (!CommandLine::enterFolder(folder, &error)) {
        err(error);
        return 1;
    }
    QCoreApplication app(argc, argv);
    PrintingPrompter prompter;
    prompt::install(&prompter);
    Startup startup;
    startup.createSettings();
    // The database is chosen only after the folders are known; the || skips it when they are not.
    // Both steps may have something to tell, so the prompter is installed before them.
    if (!startup.doinistuff() || !components::connectDatabase()) {
        // The prompter lives on this function's stack, so every return after its installation has
        // to take it out first.
        prompt::install(nullptr);
        return 1;
    }
    // A new working folder's data folder, as start-up makes it.
    const StoreSettings settings = Store::sharedSettings();
    // Only SQLite keeps its database in a file here. mkpath also succeeds when the folder is
    // already there.
    if (settings.backend == StoreSettings::Backend::SQLite
        && !QDir().mkpath(QFileInfo(settings.databaseFile()).absolutePath())) {
        err(QCoreApplication::translate("bw::maintjobs", "The data folder %1 cannot be created.").arg(settings.dataFolder));
        prompt::install(nullptr);
        return 1;
    }
    int status = 1;
    // The last branch takes whatever is left as --check, so the caller must have asked isOption
    // before.
    if (option == Backup)
        status = runBackup(file);
    else if (option == Restore)
        status = runRestore(file);
    else if (option == ImportDbf)
        status = runImport(file);
    else
        status = runCheck();
    prompt::install(nullptr);
    return status;
}

namespace {

void backupFromMenu()
{
    // The program's open database is used rather than a second one; null means that it could not
    // be opened.
    Store *store = Store::shared();
    if (!store) {
        prompt::messagebox(QCoreApplication::translate("bw::maintjobs", "The database could not be opened; no backup was made."),
                           QCoreApplication::translate("bw::maintjobs", "Backup Failed"), Icon::Stop);
        return;
    }
    // Told first, because the backup runs within this call and control returns only when it is
    // done.
    prompt::notice(QCoreApplication::translate("bw::maintjobs", "Backing up the database--please wait..."));
    const backup::Outcome outcome = makeBackup(*store, QString());
    if (outcome.ok)
        prompt::messagebox(QCoreApplication::translate("bw::maintjobs", "The Database has been backed up."), QCoreApplication::translate("bw::maintjobs", "Backup Complete"),
                           Icon::Information);
    else
        prompt::messagebox(QCoreApplication::translate("bw::maintjobs", "The backup failed: %1").arg(outcome.error), QCoreApplication::translate("bw::maintjobs", "Backup Failed"),
                           Icon::Stop);
}

// Every screen closed, so that none holds rows of the database that is
// about to be replaced. False when one stays open (the user kept it).
bool closeScreens()
{
    Launcher &launcher = Launcher::instance();
    if (QMdiArea *area = launcher.host()) {
        // The list is a copy, so windows that vanish while closing do not disturb the loop. It
        // runs from the newest to the oldest, which closes a screen before the one it may have
        // been opened from. Screens closed before one refuses stay closed. Without a host there is
        // nothing to close, and the result is true.
        const QList<QMdiSubWindow *> windows = area->subWindowList(QMdiArea::CreationOrder);
        for (auto it = windows.crbegin(); it != windows.crend(); ++it)
            if (!(*it)->close())
                return false;
    }
    return true;
}

void restoreFromMenu()
{
    const QString file = filedialog::getopenfile(QCoreApplication::translate("bw::maintjobs", "Restore Database"), backupFolder(),
                                                 QCoreApplication::translate("bw::maintjobs", "Backups (*.db)"));
    // Empty when the dialog was cancelled; nothing has been changed so far.
    if (file.isEmpty())
        return;
    const QString question =
        QCoreApplication::translate("bw::maintjobs", "The database will be replaced by the backup %1. Changes made since that backup are "
                       "lost (the current database is kept as a dated file in the backups folder). Every "
                       "screen is closed first. Restore the backup?")
            .arg(QDir::toNativeSeparators(file));
    if (prompt::messagebox(question, QCoreApplication::translate("bw::maintjobs", "Restore Database"), Icon::Question, Buttons::YesNo)
        != Answer::Yes)
        return;
    // Asked only after the user has agreed, since closing the screens is the first step with an
    // effect.
    if (!closeScreens()) {
        prompt::messagebox(QCoreApplication::translate("bw::maintjobs", "A screen is still open; the database was not restored."),
                           QCoreApplication::translate("bw::maintjobs", "Restore Failed"), Icon::Stop);
        return;
    }
    // The order matters: the screens go first because they may hold rows of the shared database,
    // then the database is closed, and only then is it replaced. A pointer taken from
    // Store::shared() earlier must not be used after this line.
    Store::closeShared();
    prompt::notice(QCoreApplication::translate("bw::maintjobs", "Restoring the database--please wait..."));
    const backup::Outcome outcome = restoreBackup(file);
    if (outcome.ok)
        prompt::messagebox(outcome.kept.isEmpty()
                               ? QCoreApplication::translate("bw::maintjobs", "The Database has been restored.")
                               : QCoreApplication::translate("bw::maintjobs", "The Database has been restored. The replaced database is kept as %1.")
                                     .arg(QDir::toNativeSeparators(outcome.kept)),
                           QCoreApplication::translate("bw::maintjobs", "Restore Complete"), Icon::Information);
    else
        prompt::messagebox(QCoreApplication::translate("bw::maintjobs", "The restore failed: %1").arg(outcome.error), QCoreApplication::translate("bw::maintjobs", "Restore Failed"),
                           Icon::Stop);
}

} // namespace

void connectMenuCommands()
{
    // Both handlers keep no state and look up the store, the folder and the launcher when they are
    // chosen, so they can be registered before any of these is ready.
    actionhooks::add(menucommands::MakeDBBackup, backupFromMenu);
    actionhooks::add(menucommands::RestoreDB, restoreFromMenu);
}

} // namespace bw::maintjobs
