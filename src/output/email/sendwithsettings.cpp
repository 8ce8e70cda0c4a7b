/*
 * Sends one message with the given settings and tells the user when it fails. The password comes
 * from the vault, goes to sendMail, and the result decides between silence, a notice and an error
 * box.
 */
#include "output/email/sendwithsettings.h"

#include "data/core/prompt.h"
#include "output/email/emailsettings.h"
#include "output/email/mailmessage.h"
#include "output/email/passwordvault.h"
#include "output/email/smtpsender.h"

#include <QCoreApplication>

namespace bw::output {

bool sendWithSettings(const EmailSettings &settings, const MailMessage &message)
{
    PasswordVault &vault = PasswordVault::instance();
    QString password;
    // Without a user name there is no login and nothing to ask. A cancelled question ends quietly,
    // since the user chose it.
    if (!settings.userName.isEmpty() && !vault.passwordFor(settings.account(), &password))
        return false;
    const SendResult result = sendMail(settings, password, message);
    if (result.ok)
        return true;
    if (result.cancelled) {
        prompt::notice(result.error);
        return false;
    }
    // If it were kept, the next attempt would find the same refused password and never ask for a
    // new one.
    if (result.loginRefused)
        vault.forget(settings.account());
    prompt::messagebox(result.error, QCoreApplication::translate("bw::output::sendwithsettings", "E-mail Not Sent"),
                       Icon::Exclamation);
    return false;
}

} // namespace bw::output
