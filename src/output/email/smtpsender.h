#pragma once

#include "output/email/emailsettings.h"
#include "output/email/mailmessage.h"

#include <QString>

namespace bw::output {

struct SendResult {
    bool ok = false;
    bool loginRefused = false; // the server refused the user name or password
    QString error;
};

// Sends a message with libcurl's SMTP and MIME support: STARTTLS or TLS
// with certificate and host verification; a plain connection only to a
// server on this computer. Runs on a worker thread while the caller's
// event loop keeps the screen painted.
SendResult sendMail(const EmailSettings &settings, const QString &password, const MailMessage &message);

} // namespace bw::output
