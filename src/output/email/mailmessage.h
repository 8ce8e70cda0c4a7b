#pragma once

#include <QString>
#include <QStringList>

namespace bw::output {

// A message as the new-message window composes it.
struct MailMessage {
    QStringList recipients;
    QString subject;
    QString body;
    QStringList attachments; // full paths

    // Addresses of a comma- or semicolon-separated list, trimmed.
    static QStringList splitAddresses(const QString &text);
    // Empty when the message can be sent, else why not.
    QString problem() const;
};

bool isMailAddress(const QString &address);

} // namespace bw::output
