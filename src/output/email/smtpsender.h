#pragma once

#include "output/email/emailsettings.h"
#include "output/email/mailmessage.h"

#include <QString>

namespace bw::output {

struct SendResult {
    bool ok = false;
    bool loginRefused = false; // the server refused the user name or password
    bool cancelled = false;    // the user pressed Cancel on the progress note
    QString error;
};

// Sends a message, built with GMime, through libcurl's SMTP: STARTTLS or
// TLS with certificate and host verification; a plain connection only to a
// server on this computer. The transfer runs on a worker thread behind a
// progress note with Cancel, so every window keeps painting; it gives up
// after the settings' connect and idle time-outs.
SendResult sendMail(const EmailSettings &settings, const QString &password, const MailMessage &message);

} // namespace bw::output
