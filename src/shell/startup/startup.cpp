/*
 * Prepares the current folder and the application's shared values before the program opens its
 * data. createSettings() comes first, since the other steps use the settings object or the shared
 * folder values; doinistuff() fills those folders, which check_config(), checkDataFolder() and
 * pointCompletionStore() then read. Steps that can fail hand a filled Failure to failure::guarded
 * or show a message, and report the outcome as a bool. The install steps run only while a marker
 * file lies in the folder.
 */
#include "startup.h"

#include "configfpw.h"

#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/core/installsteps.h"
#include "data/core/prompt.h"
#include "data/core/safereplace.h"
#include "data/store/store.h"
#include "framework/app/appvalues.h"
#include "framework/settings/inimgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace bw {

namespace {

// Error numbers of the failures start-up reports.
constexpr int InvalidPath = 202;
constexpr int WriteFailed = 1105;

const QString filePaths = QStringLiteral("FILE PATHS");

QString currentFolder()
{
    return QDir::currentPath();
}

// A file of the current folder, its name matched without regard to case.
QString findInCurrent(const QString &name)
{
    // Hidden files are listed too, so a hidden file of that name counts as present.
    const QDir dir = QDir::current();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    // An empty result means no match; callers test for it with isEmpty().
    return QString();
}

// Succeeds at once for a folder that exists; otherwise mkpath also creates missing parents. On
// failure the lambda fills the Failure with the path and the command before it returns false.
bool createFolder(const QString &path)
{
    BW_SCOPE_NAMED("doinistuff");
    return failure::guarded([&](Failure &f) {
        if (QFileInfo(path).isDir() || QDir().mkpath(path))
            return true;
        f = Failure{InvalidPath, QCoreApplication::translate("bw::startup", "Cannot create the folder \"%1\".").arg(path),
                    QStringLiteral("MKDIR %1").arg(path), QStringLiteral("doinistuff"), __LINE__};
        return false;
    });
}

} // namespace

Startup::Startup() = default;

// The shared pointer is cleared only if it still refers to this object's settings, so one set by
// someone else survives. This runs before m_oini is destroyed, so the shared pointer does not
// outlive the object.
Startup::~Startup()
{
    if (app::oini() == m_oini.get())
        app::setOini(nullptr);
}

void Startup::createSettings()
{
    appFolders() = AppFolders{};
    m_oini = std::make_unique<IniMgr>(settingsFileName());
    app::setOini(m_oini.get());
    app::setPcsec(settingsSection());
}

// Each value in the table points straight into the shared folders, so reading a setting updates
// them in place. Without a settings object the defaults are still used, but nothing is written
// back.
bool Startup::doinistuff()
{
    BW_SCOPE();
    AppFolders &f = appFolders();
    const QString here = currentFolder();
    const QString sep = QStringLiteral("/");
    struct Entry {
        const char *key;
        QString *value;
        QString fallback;
    };
    // The separator is added only when it is absent: in the root folder "/" stays "/" and does not
    // become "//". The other defaults are subfolders of the current folder, so "/srv/bw" gives
    // "/srv/bw/data" for DATAPATH.
    const Entry entries[] = {
        {"PROGPATH", &f.progpath, here.endsWith(sep) ? here : here + sep},
        {"DATAPATH", &f.datapath, QDir(here).filePath(QStringLiteral("data"))},
        {"REPTPATH", &f.reptpath, QDir(here).filePath(QStringLiteral("reports"))},
        {"TEMPPATH", &f.temppath, QDir(here).filePath(QStringLiteral("temp"))},
        {"CUSTPATH", &f.custpath, QDir(here).filePath(QStringLiteral("custom"))},
        {"PDFSPATH", &f.pdfspath, QDir(here).filePath(QStringLiteral("pdfs"))},
    };
    for (const Entry &e : entries) {
        const QString key = QString::fromLatin1(e.key);
        *e.value = m_oini ? m_oini->GetValue(filePaths, key) : QString();
        if (e.value->isEmpty()) {
            *e.value = e.fallback;
            if (m_oini)
                m_oini->SetValue(filePaths, key, e.fallback);
        }
    }
    bool ok = createFolder(f.temppath);
    // The call stands before "&& ok" so that an earlier failure does not short-circuit it: all
    // three folders are tried, and one failure makes the result false.
    ok = createFolder(f.custpath) && ok;
    ok = createFolder(f.pdfspath) && ok;
    return ok;
}

// An existing file is kept whatever its contents and the case of its name, so a changed temp
// folder does not reach it. The temp folder must be known by now, which means doinistuff() has to
// run first.
bool Startup::check_config()
{
    BW_SCOPE();
    const QString existing = findInCurrent(QString::fromLatin1(configfpw::FileName));
    if (!existing.isEmpty())
        return true;
    const QString path = QDir::current().filePath(QString::fromLatin1(configfpw::FileName));
    const QByteArray content = configfpw::content(appFolders().temppath);
    return failure::guarded([&](Failure &fail) {
        QString why;
        if (safereplace::write(path, content, &why))
            return true;
        fail = Failure{WriteFailed, why,
                       QStringLiteral("check_config"), QStringLiteral("check_config"), __LINE__};
        return false;
    });
}

bool Startup::checkDataFolder()
{
    BW_SCOPE();
    // Other backends do not keep their database file in this folder, so there is nothing to try.
    if (Store::sharedSettings().backend != StoreSettings::Backend::SQLite)
        return true;
    const QString folder = appFolders().datapath;
    // A missing folder is the store's to report.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return true;
    // The database engine creates its journal and lock files beside the
    // database: a folder that takes no new file makes every open fail with
    // a message that does not name the folder. Tried, not guessed from the
    // permission bits (a read-only mount, access lists).
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".bw-write-check-XXXXXX")));
    // Opening creates a real file under a unique name; the probe deletes it again when it goes out
    // of scope.
    if (probe.open())
        return true;
    prompt::messagebox(
        QCoreApplication::translate("bw::startup", "The data folder %1 cannot be written (%2).\r"
                       "Brindlework keeps its database there and must be able to create and change files in it. "
                       "Give this user write access to the folder, or set DATAPATH in brindle.ini to a folder "
                       "that can be written.")
            .arg(QDir::toNativeSeparators(folder), probe.errorString()),
        QCoreApplication::translate("bw::startup", "Data Folder Cannot Be Written"), Icon::Stop, Buttons::Ok);
    return false;
}

// The result tells whether a marker was found, not whether the steps succeeded: it is true as well
// after a failed step or a stop. In both cases the marker stays, and the next call starts again
// from the first step, so a step must tolerate being run twice.
bool Startup::runInstallSteps()
{
    BW_SCOPE();
    const QString marker = findInCurrent(installMarker());
    if (marker.isEmpty())
        return false;
    // Files named without a folder by the steps are also looked for in "data".
    QDir::addSearchPath(QStringLiteral("files"), QDir::current().filePath(QStringLiteral("data")));
    bool allDone = true;
    const QList<InstallStep> steps = installsteps::all();
    for (const InstallStep &step : steps) {
        if (m_stop && m_stop())
            return true;
        // A failed step does not hold back the later ones; it only keeps the marker from being
        // deleted.
        if (step.run && !step.run())
            allDone = false;
    }
    // Asked once more because the stop may have been requested during the last step, after the
    // loop's final check.
    if (m_stop && m_stop())
        return true;
    if (allDone) {
        failure::guarded([&](Failure &fail) {
            // A marker that is already gone counts as deleted, even if remove() itself reports
            // failure.
            if (QFile::remove(marker) || !QFileInfo::exists(marker))
                return true;
            fail = Failure{WriteFailed, QCoreApplication::translate("bw::startup", "Cannot delete the file \"%1\".").arg(marker),
                           QStringLiteral("DELETE FILE %1").arg(installMarker()),
                           QStringLiteral("runInstallSteps"), __LINE__};
            return false;
        });
    }
    return true;
}

void Startup::pointCompletionStore()
{
    // Folder values are joined to file names with one separator.
    app::setAutocompstore(appFolders().progpath + QStringLiteral("/autocomp.dbf"));
}

void Startup::readCountry()
{
    // The reader is optional; without one the country is set to an empty string.
    const app::CountryReader reader = app::countryReader();
    app::setGccountry(reader ? reader() : QString());
}

} // namespace bw
