#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

namespace bw::output {

// Where the SMTP password lives: the desktop keyring (asked asynchronously
// with a time limit) or, where no keyring answers, the memory of this run
// only. It is never written to a file or a log.
class PasswordVault {
    Q_DECLARE_TR_FUNCTIONS(PasswordVault)

public:
    enum class Lookup { Found, NotFound, Unavailable };

    static PasswordVault &instance();

    // Keyring first, then the memory of this run.
    Lookup read(const QString &account, QString *password);
    // Stores in the keyring; where none answers, keeps it for this run and
    // returns false with the reason.
    bool store(const QString &account, const QString &password, QString *why);
    void remember(const QString &account, const QString &password);
    // Forgets a password the server refused (memory and keyring).
    void forget(const QString &account);

    // Time limit of one keyring request.
    int timeoutMs = 5000;
    // Asks the user for a password; false when cancelled. Default: a
    // password entry dialog.
    std::function<bool(const QString &account, QString *password)> askPassword;

    // The password for sending: stored, remembered, or asked (then kept for
    // this run). False when the user cancelled.
    bool passwordFor(const QString &account, QString *password);

private:
    PasswordVault();
    bool keyringDisabled() const;
    QString m_memoryAccount;
    QString m_memoryPassword;
};

} // namespace bw::output
