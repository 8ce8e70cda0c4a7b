#pragma once

#include <QString>

namespace bw::output {

enum class MailSecurity { StartTls, Tls, None };

// How the e-mail component reaches the studio's mail server. Kept in
// "email.ini" in the program folder; the password is never part of it.
struct EmailSettings {
    QString server;
    int port = 587;
    MailSecurity security = MailSecurity::StartTls;
    QString userName;
    QString senderName;
    QString senderAddress;
    QString signature;
    // Seconds to wait for the connection, and for any answer once connected.
    int connectTimeout = 10;
    int idleTimeout = 20;

    static QString filePath();
    static EmailSettings load();
    bool save(QString *error) const;
    // The keyring account of the password: user at server.
    QString account() const;
    // Whether SMTP settings are filled in enough to send.
    bool isComplete() const;
    // Plain connections are allowed to this computer only.
    bool isLoopbackServer() const;
    // The server as the host part of a URL: an IPv6 literal in brackets.
    // Empty when the server is neither a host name nor an address.
    QString urlHost() const;
};

} // namespace bw::output
