// The desktop keyring through QtKeychain, as the module runs it for the
// password vault.

#include "output/email/mailparts.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace bw::output::mailparts {

// Makes an asynchronous keyring job look synchronous by running a local event loop until the job
// ends or the limit passes. After the limit `finished` is still false.
KeyringOutcome keyring(KeyringJob kind, const QString &service, const QString &key, const QString &password,
                       int timeoutMs)
{
    QKeychain::Job *job = nullptr;
    switch (kind) {
    case KeyringJob::Read: job = new QKeychain::ReadPasswordJob(service); break;
    case KeyringJob::Write: {
        auto *write = new QKeychain::WritePasswordJob(service);
        write->setTextData(password);
        job = write;
        break;
    }
    case KeyringJob::Delete: job = new QKeychain::DeletePasswordJob(service); break;
    }
    job->setKey(key);
    // The job deletes itself when it ends, even after the limit has passed.
    auto outcome = std::make_shared<KeyringOutcome>();
    QEventLoop loop;
    // A late answer may arrive after this function has returned. By then the guard is null, and
    // the shared outcome is still valid to write to.
    QPointer<QEventLoop> guard(&loop);
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome, guard](QKeychain::Job *done) {
        outcome->finished = true;
        outcome->ok = done->error() == QKeychain::NoError;
        outcome->notFound = done->error() == QKeychain::EntryNotFound;
        outcome->errorText = done->errorString();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
            outcome->password = read->textData();
        if (guard)
            guard->quit();
    });
    job->setAutoDelete(true);
    // With the loop as its context, the timer's call is dropped once the loop is gone.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // If the job already finished inside start(), its quit() came before exec() and had no effect;
    // without this test the loop would wait out the whole limit.
    if (!outcome->finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return *outcome;
}

} // namespace bw::output::mailparts
