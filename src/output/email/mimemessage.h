#pragma once

#include <QByteArray>
#include <QString>

namespace bw::output {

struct EmailSettings;
struct MailMessage;

// The message as it goes over the wire, built with GMime: From with the
// sender's name quoted or encoded as needed, To, a subject folded into
// encoded words, Date, a Message-ID at the sender's domain, the body as
// UTF-8 text and every attachment in base64 with its name encoded after
// RFC 2231. Lines end in CR LF. Empty with `error` set when an attachment
// cannot be read.
QByteArray buildMimeMessage(const EmailSettings &settings, const MailMessage &message, QString *error);

} // namespace bw::output
