#include "output/email/passwordvault.h"

#include <qt6keychain/keychain.h>

#include <QApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace bw::output {

namespace {

const QString Service = QStringLiteral("Brindlework e-mail");

struct JobOutcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString password;
};

// Runs a keyring job with a time limit. The job deletes itself when it
// ends, even after the limit has passed.
std::shared_ptr<JobOutcome> runJob(QKeychain::Job *job, int timeoutMs)
{
    auto outcome = std::make_shared<JobOutcome>();
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome, guard](QKeychain::Job *done) {
        outcome->finished = true;
        outcome->error = done->error();
        outcome->errorText = done->errorString();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
            outcome->password = read->textData();
        if (guard)
            guard->quit();
    });
    job->setAutoDelete(true);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!outcome->finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

} // namespace

PasswordVault::PasswordVault()
{
    askPassword = [](const QString &account, QString *password) {
        bool ok = false;
        const QString text
            = QInputDialog::getText(QApplication::activeWindow(), tr("E-mail Password"),
                                    tr("Password for %1:").arg(account), QLineEdit::Password, QString(), &ok);
        if (ok)
            *password = text;
        return ok;
    };
}

PasswordVault &PasswordVault::instance()
{
    static PasswordVault vault;
    return vault;
}

bool PasswordVault::keyringDisabled() const
{
    return qEnvironmentVariableIntValue("BW_NO_KEYRING") == 1;
}

PasswordVault::Lookup PasswordVault::read(const QString &account, QString *password)
{
    if (!keyringDisabled()) {
        auto *job = new QKeychain::ReadPasswordJob(Service);
        job->setKey(account);
        const auto outcome = runJob(job, timeoutMs);
        if (outcome->finished && outcome->error == QKeychain::NoError) {
            *password = outcome->password;
            return Lookup::Found;
        }
        if (outcome->finished && outcome->error == QKeychain::EntryNotFound && m_memoryAccount != account)
            return Lookup::NotFound;
    }
    if (m_memoryAccount == account && !m_memoryPassword.isEmpty()) {
        *password = m_memoryPassword;
        return Lookup::Found;
    }
    return Lookup::Unavailable;
}

bool PasswordVault::store(const QString &account, const QString &password, QString *why)
{
    if (!keyringDisabled()) {
        auto *job = new QKeychain::WritePasswordJob(Service);
        job->setKey(account);
        job->setTextData(password);
        const auto outcome = runJob(job, timeoutMs);
        if (outcome->finished && outcome->error == QKeychain::NoError) {
            remember(QString(), QString());
            return true;
        }
        if (why)
            *why = outcome->finished ? outcome->errorText : tr("The desktop keyring did not answer in time.");
    } else if (why) {
        *why = tr("No desktop keyring is in use.");
    }
    remember(account, password);
    return false;
}

void PasswordVault::remember(const QString &account, const QString &password)
{
    m_memoryAccount = account;
    m_memoryPassword = password;
}

void PasswordVault::forget(const QString &account)
{
    if (m_memoryAccount == account)
        remember(QString(), QString());
    if (!keyringDisabled()) {
        auto *job = new QKeychain::DeletePasswordJob(Service);
        job->setKey(account);
        runJob(job, timeoutMs);
    }
}

bool PasswordVault::passwordFor(const QString &account, QString *password)
{
    if (read(account, password) == Lookup::Found)
        return true;
    QString typed;
    if (!askPassword || !askPassword(account, &typed))
        return false;
    remember(account, typed);
    *password = typed;
    return true;
}

} // namespace bw::output
