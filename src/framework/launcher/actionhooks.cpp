/*
 * Keeps named functions in one shared map and runs them on request; names are lower-cased on every
 * access, so "RestoreDB" and "restoredb" are the same command.
 */
#include "actionhooks.h"

#include "launcher.h"

#include "data/core/prompt.h"

#include <QCoreApplication>
#include <QHash>

namespace bw::actionhooks {

namespace {
// The map is built on first use, so add works even from a static initializer in another source
// file.
QHash<QString, std::function<void()>> &hooks()
{
    static QHash<QString, std::function<void()>> map;
    return map;
}
} // namespace

void add(const QString &name, std::function<void()> action)
{
    hooks().insert(name.toLower(), std::move(action));
}

void remove(const QString &name)
{
    hooks().remove(name.toLower());
}

bool has(const QString &name)
{
    return hooks().contains(name.toLower());
}

bool run(const QString &name)
{
    const auto hook = hooks().constFind(name.toLower());
    // An empty function is refused like an unknown name, because calling one throws
    // std::bad_function_call.
    if (hook == hooks().constEnd() || !*hook) {
        const Failure failure{err::FileNotFound,
                              QCoreApplication::translate("bw::actionhooks", "Procedure '%1' is not found.").arg(name), QString(),
                              QStringLiteral("actionhooks::run"), __LINE__};
        prompt::messagebox(Launcher::failureText(failure), QStringLiteral("Error"), Icon::Stop,
                           Buttons::Ok);
        return false;
    }
    // A copy: the command may replace its own registration.
    const std::function<void()> action = *hook;
    action();
    return true;
}

} // namespace bw::actionhooks
