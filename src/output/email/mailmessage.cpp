#include "output/email/mailmessage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace bw::output {

bool isMailAddress(const QString &address)
{
    // A plain address: a dot-separated local part of letters, digits and
    // the few signs addresses really use, and a host name of at least two
    // labels. Nothing that a mail link, a command line or a header reads as
    // more than an address: no "?", "%", "/", ":", quotes, blanks or a
    // leading "-".
    static const QRegularExpression pattern(QStringLiteral(
        "^(?=.{1,254}$)(?=[^@]{1,64}@)"
        "[A-Za-z0-9_+=!#$&'*^`{|}~][A-Za-z0-9_+=!#$&'*^`{|}~-]*(\\.[A-Za-z0-9_+=!#$&'*^`{|}~-]+)*"
        "@([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.)+[A-Za-z]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    return pattern.match(address).hasMatch();
}

QStringList MailMessage::splitAddresses(const QString &text)
{
    QStringList out;
    for (const QString &part : text.split(QRegularExpression(QStringLiteral("[,;]")))) {
        const QString address = part.trimmed();
        if (!address.isEmpty())
            out.append(address);
    }
    return out;
}

QString MailMessage::problem() const
{
    if (recipients.isEmpty())
        return QCoreApplication::translate("bw::output::MailMessage", "Please enter at least one recipient.");
    for (const QString &address : recipients)
        if (!isMailAddress(address))
            return QCoreApplication::translate("bw::output::MailMessage", "\"%1\" is not an e-mail address.")
                .arg(address);
    if (subject.contains(QLatin1Char('\r')) || subject.contains(QLatin1Char('\n')))
        return QCoreApplication::translate("bw::output::MailMessage", "The subject must be a single line.");
    for (const QString &file : attachments)
        if (!QFileInfo(file).isFile())
            return QCoreApplication::translate("bw::output::MailMessage", "The attachment %1 no longer exists.")
                .arg(file);
    return {};
}

} // namespace bw::output
