/*
 * Checks the settings and the message, has the message built as MIME text and uploads it while the
 * calling thread runs a local event loop. The transfer starts only after refusal() has come back
 * empty and the content has been built; a failure before that returns a reason in
 * SendResult::error without showing a progress note. From then on one Transfer on the caller's
 * stack links both threads: the worker sends from it, Cancel marks it and the timer reads its
 * progress.
 */
#include "output/email/smtpsender.h"

#include "output/email/mailparts.h"
#include "output/writers/progressnote.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace bw::output {

namespace {

QString refusal(const EmailSettings &settings, const MailMessage &message)
{
    if (!settings.isComplete())
        return QCoreApplication::translate("bw::output::SmtpSender", "Please enter the mail server and the sender's address in the e-mail settings.");
    if (!isMailAddress(settings.senderAddress))
        return QCoreApplication::translate("bw::output::SmtpSender", "\"%1\" is not an e-mail address.").arg(settings.senderAddress);
    if (settings.urlHost().isEmpty())
        return QCoreApplication::translate("bw::output::SmtpSender", "\"%1\" is not the name or address of a mail server.").arg(settings.server);
    if (settings.security == MailSecurity::None && !settings.isLoopbackServer())
        return QCoreApplication::translate("bw::output::SmtpSender", "A connection without encryption is allowed only to a mail server on this "
                              "computer. Please choose STARTTLS or TLS.");
    // A line break in one of these could start a line of its own in the SMTP dialogue or the
    // message header.
    for (const QString &value : {settings.server, settings.senderName, settings.userName})
        if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
            return QCoreApplication::translate("bw::output::SmtpSender", "The e-mail settings must not contain line breaks.");
    return message.problem();
}

} // namespace

SendResult sendMail(const EmailSettings &settings, const QString &password, const MailMessage &message)
{
    SendResult refused;
    refused.error = refusal(settings, message);
    if (!refused.error.isEmpty())
        return refused;

    const mailparts::Table *parts = mailparts::table(&refused.error);
    if (!parts)
        return refused;
    mailparts::Transfer transfer;
    const QByteArray scheme = settings.security == MailSecurity::Tls ? "smtps://" : "smtp://";
    transfer.url = scheme + settings.urlHost().toUtf8() + ':' + QByteArray::number(settings.port);
    transfer.serverText = QStringLiteral("%1 (port %2)").arg(settings.server).arg(settings.port);
    transfer.security = settings.security;
    transfer.senderAddress = settings.senderAddress;
    transfer.userName = settings.userName;
    transfer.password = password;
    transfer.recipients = message.recipients;
    transfer.connectTimeout = settings.connectTimeout;
    transfer.idleTimeout = settings.idleTimeout;
    transfer.content = parts->buildMimeMessage(settings, message, &refused.error);
    if (transfer.content.isEmpty())
        return refused;

    // Shown at once: the event loop below lets input in wherever the note
    // does not block it.
    const QString sending = QCoreApplication::translate("bw::output::SmtpSender", "Sending the message to %1...").arg(settings.server);
    ProgressNote note(sending, 0);
    note.onCancel([&transfer, &note] {
        transfer.cancel = true;
        note.setText(QCoreApplication::translate("bw::output::SmtpSender", "Cancelling..."));
    });
    // A large attachment takes a while: the note shows how much has gone.
    QTimer shown;
    QObject::connect(&shown, &QTimer::timeout, [&] {
        if (transfer.cancel || transfer.content.size() < 64 * 1024)
            return;
        // Multiplied before dividing, as whole numbers would otherwise give 0 until the end: 50000
        // of 200000 bytes makes 5000000 / 200000 = 25.
        const qint64 percent = std::min<qint64>(100, transfer.uploaded * 100 / transfer.content.size());
        note.setText(QStringLiteral("%1 %2%").arg(sending).arg(percent));
    });
    shown.start(250);
    QEventLoop loop;
    QThread *worker = QThread::create([&transfer, parts] { parts->send(transfer); });
    // The loop lives in the calling thread, so the worker's signal reaches it as a queued event. A
    // worker that ends between the isFinished() check and exec() therefore still stops the loop.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // The note blocks input to the other windows; they keep painting.
    if (!worker->isFinished())
        loop.exec();
    // The worker's function refers to the transfer on this stack, so it must have ended before the
    // result is read and the function returns.
    worker->wait();
    delete worker;
    return transfer.result;
}

} // namespace bw::output
