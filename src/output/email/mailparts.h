#pragma once

#include "output/email/emailsettings.h"
#include "output/email/mailmessage.h"
#include "output/email/smtpsender.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>

namespace bw::output {

// The parts of e-mail that use GMime, libcurl and the desktop keyring live
// in a module of their own (libbrindle-mail.so), loaded when e-mail is first
// used: start-up loads none of those libraries and the forty they bring.
// The module holds no state of the program; what it needs comes in here.
namespace mailparts {

// One message going to the server through libcurl's SMTP.
struct Transfer {
    QByteArray url; // smtp:// or smtps://, host and port
    QString serverText; // the server as messages name it
    MailSecurity security = MailSecurity::StartTls;
    QString senderAddress;
    QString userName;
    QString password;
    QStringList recipients;
    QByteArray content; // the whole message, CR LF line ends
    long connectTimeout = 10;
    long idleTimeout = 20;
    SendResult result;
    std::atomic<bool> cancel{false};
    std::atomic<qint64> uploaded{0}; // bytes of the message the server has taken
    qsizetype sent = 0;
};

enum class KeyringJob { Read, Write, Delete };

struct KeyringOutcome {
    bool finished = false; // the keyring answered within the time limit
    bool ok = false;
    bool notFound = false;
    QString errorText;
    QString password;
};

struct Table {
    // GMime: see mimemessage.h.
    QByteArray (*buildMimeMessage)(const EmailSettings &settings, const MailMessage &message, QString *error);
    // libcurl: runs the transfer on the calling thread, result in `transfer.result`.
    void (*send)(Transfer &transfer);
    // The desktop keyring: one job for `key` of `service`, with a time limit.
    KeyringOutcome (*keyring)(KeyringJob job, const QString &service, const QString &key, const QString &password,
                              int timeoutMs);
};

// The module's table, loaded on first use; nullptr with the reason in
// `error` when the module cannot be loaded.
const Table *table(QString *error = nullptr);

} // namespace mailparts
} // namespace bw::output

// The one symbol the module exports.
extern "C" const bw::output::mailparts::Table *bw_mail_parts();
