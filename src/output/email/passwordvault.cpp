/*
 * Finds, keeps and drops the SMTP password for an account. Each request tries the keyring through
 * the e-mail module unless the environment turns it off, and one account and password pair in
 * memory stands in when that fails. passwordFor() ties it together: it looks in both places, then
 * asks the user and remembers the answer, and forget() clears both after a refusal. The members
 * are not locked, so calls must not overlap between threads.
 */
#include "output/email/passwordvault.h"

#include "output/email/mailparts.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

namespace bw::output {

namespace {

const QString Service = QStringLiteral("Brindlework e-mail");

// One keyring job through the e-mail module; without the module, as when
// no keyring answers.
mailparts::KeyringOutcome runJob(mailparts::KeyringJob job, const QString &account, const QString &password,
                                 int timeoutMs)
{
    const mailparts::Table *parts = mailparts::table();
    if (!parts) {
        // `finished` is false by default, so callers take the same path as after a timeout.
        mailparts::KeyringOutcome none;
        return none;
    }
    return parts->keyring(job, Service, account, password, timeoutMs);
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
    // Unset or non-numeric values read as 0, so only the number 1 turns the keyring off.
    return qEnvironmentVariableIntValue("BW_NO_KEYRING") == 1;
}

PasswordVault::Lookup PasswordVault::read(const QString &account, QString *password)
{
    if (!keyringDisabled()) {
        const auto outcome = runJob(mailparts::KeyringJob::Read, account, QString(), timeoutMs);
        if (outcome.finished && outcome.ok) {
            *password = outcome.password;
            return Lookup::Found;
        }
        // "No entry" is final only if memory holds nothing for this account; a password typed
        // earlier in this run may still be there.
        if (outcome.finished && outcome.notFound && m_memoryAccount != account)
            return Lookup::NotFound;
    }
    // An empty remembered password counts as none, so the user is asked again.
    if (m_memoryAccount == account && !m_memoryPassword.isEmpty()) {
        *password = m_memoryPassword;
        return Lookup::Found;
    }
    return Lookup::Unavailable;
}

bool PasswordVault::store(const QString &account, const QString &password, QString *why)
{
    if (!keyringDisabled()) {
        const auto outcome = runJob(mailparts::KeyringJob::Write, account, password, timeoutMs);
        if (outcome.finished && outcome.ok) {
            // The keyring now has the password, so the copy in memory is dropped.
            remember(QString(), QString());
            return true;
        }
        if (why)
            *why = outcome.finished ? outcome.errorText : tr("The desktop keyring did not answer in time.");
    } else if (why) {
        *why = tr("No desktop keyring is in use.");
    }
    // False therefore does not mean lost: the password still works until the program ends.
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
    // Memory may hold another account's password, which must stay.
    if (m_memoryAccount == account)
        remember(QString(), QString());
    if (!keyringDisabled()) {
        runJob(mailparts::KeyringJob::Delete, account, QString(), timeoutMs);
    }
}

bool PasswordVault::passwordFor(const QString &account, QString *password)
{
    // NotFound and Unavailable are treated alike: both lead to the question.
    if (read(account, password) == Lookup::Found)
        return true;
    QString typed;
    // Calling an empty std::function throws, so it is tested first.
    if (!askPassword || !askPassword(account, &typed))
        return false;
    // The typed password goes to memory only; writing it to the keyring is left to store().
    remember(account, typed);
    *password = typed;
    return true;
}

} // namespace bw::output
