#include "output/email/desktopmail.h"

#include "data/core/prompt.h"
#include "output/email/mailmessage.h"

#include <QProcess>
#include <QStandardPaths>

namespace bw::output {

bool handToDesktopMail(const MailMessage &message)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        prompt::messagebox(QStringLiteral("The desktop mail program could not be started: xdg-email was not found."),
                           QStringLiteral("E-mail"), Icon::Exclamation);
        return false;
    }
    // Every value is its own argument: nothing reaches a shell.
    QStringList arguments{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        arguments << QStringLiteral("--body") << message.body;
    for (const QString &file : message.attachments)
        arguments << QStringLiteral("--attach") << file;
    for (const QString &to : message.recipients)
        if (isMailAddress(to))
            arguments << to;
    if (!QProcess::startDetached(program, arguments)) {
        prompt::messagebox(QStringLiteral("The desktop mail program could not be started."), QStringLiteral("E-mail"),
                           Icon::Exclamation);
        return false;
    }
    return true;
}

} // namespace bw::output
