/*
 * Turns a message into an xdg-email command line and starts it detached. The program is looked up
 * first and the recipients are checked while the arguments are built, so a failure there starts
 * nothing. True means that the helper was started, not that a message was sent.
 */
#include "output/email/desktopmail.h"

#include "data/core/prompt.h"
#include "output/email/mailmessage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace bw::output {

bool handToDesktopMail(const MailMessage &message)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        prompt::messagebox(
            QCoreApplication::translate("bw::output::desktopmail",
                                        "The desktop mail program could not be started: xdg-email was not found."),
            QCoreApplication::translate("bw::output::desktopmail", "E-mail"), Icon::Exclamation);
        return false;
    }
    // Every value is its own argument, so nothing reaches a shell; and
    // every outside value is the value of an option, never a bare argument
    // that could be read as an option. (This program refuses "--".)
    QStringList arguments{QStringLiteral("--utf8")};
    // An empty list passes and simply adds no option. The first malformed address ends the
    // attempt, because callers such as frmemail::domailprogram do not run MailMessage::problem
    // beforehand.
    for (const QString &to : message.recipients) {
        if (!isMailAddress(to)) {
            prompt::messagebox(
                QCoreApplication::translate("bw::output::desktopmail", "\"%1\" is not an e-mail address.").arg(to),
                QCoreApplication::translate("bw::output::desktopmail", "E-mail"), Icon::Exclamation);
            return false;
        }
        arguments << QStringLiteral("--to") << to;
    }
    // Empty subject and body are left out rather than passed as empty values.
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        arguments << QStringLiteral("--body") << message.body;
    // Relative names are resolved here, against this process's current directory, so the result
    // does not depend on where the mail program runs.
    for (const QString &file : message.attachments)
        arguments << QStringLiteral("--attach") << QFileInfo(file).absoluteFilePath();
    if (!QProcess::startDetached(program, arguments)) {
        prompt::messagebox(
            QCoreApplication::translate("bw::output::desktopmail", "The desktop mail program could not be started."),
            QCoreApplication::translate("bw::output::desktopmail", "E-mail"), Icon::Exclamation);
        return false;
    }
    return true;
}

} // namespace bw::output
