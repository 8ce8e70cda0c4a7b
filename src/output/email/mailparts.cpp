/*
 * Finds the e-mail module at run time, loads it with dlopen and hands out its table of function
 * pointers. The whole attempt is the initializer of a static local, so it runs on the first call
 * to table(), and later calls get the same table or the same error text again. A failed load is
 * therefore not retried in this run.
 */
#include "output/email/mailparts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace bw::output::mailparts {

const Table *table(QString *error)
{
    struct Loaded {
        const Table *table = nullptr;
        QString error;
    };
    static const Loaded loaded = [] {
        Loaded l;
        // Beside the installed program's libraries, else the build tree's.
        const QString name = QStringLiteral("/libbrindle-mail.so");
        void *module = nullptr;
        QString why;
        const QStringList places{
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" BW_MODULES_FROM_PROGRAM) + name),
            QStringLiteral(BW_BUILD_MODULES) + name};
        for (const QString &path : places) {
            if (!QFileInfo::exists(path))
                continue;
            // RTLD_NOW binds the symbols during the load, so an unresolved one fails here, with a
            // text from dlerror(), and not in the middle of sending.
            module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
            if (module)
                break;
            why = QString::fromLocal8Bit(dlerror());
        }
        // An empty `why` means that neither path exists; otherwise it holds the reason of the last
        // load that failed.
        if (!module) {
            l.error = QStringLiteral("The e-mail module could not be loaded: %1")
                          .arg(why.isEmpty() ? QStringLiteral("libbrindle-mail.so is missing") : why);
            return l;
        }
        using Entry = const Table *(*)();
        const auto entry = reinterpret_cast<Entry>(dlsym(module, "bw_mail_parts"));
        l.table = entry ? entry() : nullptr;
        if (!l.table)
            l.error = QStringLiteral("The e-mail module is not one of this program's.");
        // Kept loaded for the rest of the run.
        return l;
    }();
    // `error` is left untouched on success.
    if (!loaded.table && error)
        *error = loaded.error;
    return loaded.table;
}

} // namespace bw::output::mailparts
