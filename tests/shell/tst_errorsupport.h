/*
 * Lets a test run the error handler without ending the program or opening links: both actions are
 * only recorded. The constructor saves the global hooks and folders and the destructor restores
 * them and removes the installed handler, so one fixture should live around each use of
 * on_error().
 */
#pragma once

#include "shell/error/errorhooks.h"

#include "data/core/appfolders.h"
#include "data/core/failure.h"

#include <QFile>
#include <QStringList>

namespace bw::test {

// Hooks of the error handler that record instead of acting, and the
// program folders pointed at one test folder; all restored afterwards.
class ErrorHandlerFixture {
public:
    explicit ErrorHandlerFixture(const QString &folder)
        : m_hooks(errorHooks()), m_folders(appFolders())
    {
        appFolders().progpath = folder;
        appFolders().datapath = folder;
        errorHooks() = ErrorHooks();
        errorHooks().endApplication = [this](int code) { endedWith << code; };
        errorHooks().openLink = [this](const QString &link) {
            links << link;
            return true;
        };
    }
    ~ErrorHandlerFixture()
    {
        errorHooks() = m_hooks;
        appFolders() = m_folders;
        failure::install(nullptr);
    }
    // The hooks hold a pointer to this very object, so a copy would record in the wrong place and
    // restore the globals twice.
    ErrorHandlerFixture(const ErrorHandlerFixture &) = delete;
    ErrorHandlerFixture &operator=(const ErrorHandlerFixture &) = delete;

    QList<int> endedWith;
    QStringList links;

private:
    ErrorHooks m_hooks;
    AppFolders m_folders;
};

inline QString systemPython()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

} // namespace bw::test
