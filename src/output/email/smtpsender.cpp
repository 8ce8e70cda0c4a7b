#include "output/email/smtpsender.h"

#include <curl/curl.h>

#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QThread>
#include <QUuid>

#include <mutex>

namespace bw::output {

namespace {

void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QByteArray encodedWord(const QString &text)
{
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (ascii)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray rfc2822Date()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    return (QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + zone).toLatin1();
}

struct Transfer {
    EmailSettings settings;
    QString password;
    MailMessage message;
    SendResult result;

    void run()
    {
        initCurl();
        CURL *curl = curl_easy_init();
        if (!curl) {
            result.error = QStringLiteral("The mail library could not be started.");
            return;
        }
        const QByteArray scheme = settings.security == MailSecurity::Tls ? "smtps://" : "smtp://";
        const QByteArray url = scheme + settings.server.toUtf8() + ':' + QByteArray::number(settings.port);
        const QByteArray from = '<' + settings.senderAddress.toUtf8() + '>';
        const QByteArray user = settings.userName.toUtf8();
        const QByteArray pass = password.toUtf8();
        char errorBuffer[CURL_ERROR_SIZE] = {};

        curl_slist *recipients = nullptr;
        for (const QString &to : message.recipients)
            recipients = curl_slist_append(recipients, QByteArray('<' + to.toUtf8() + '>').constData());

        QByteArray fromHeader = "From: ";
        if (!settings.senderName.isEmpty())
            fromHeader += encodedWord(settings.senderName) + ' ';
        fromHeader += from;
        const QByteArray headersText[] = {
            fromHeader,
            "To: " + message.recipients.join(QStringLiteral(", ")).toUtf8(),
            "Subject: " + encodedWord(message.subject),
            "Date: " + rfc2822Date(),
            "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '.'
                + settings.senderAddress.section(QLatin1Char('@'), 1).toUtf8() + '>',
        };
        curl_slist *headers = nullptr;
        for (const QByteArray &h : headersText)
            headers = curl_slist_append(headers, h.constData());

        curl_mime *mime = curl_mime_init(curl);
        curl_mimepart *text = curl_mime_addpart(mime);
        const QByteArray body = message.body.toUtf8();
        curl_mime_data(text, body.constData(), size_t(body.size()));
        curl_mime_type(text, "text/plain; charset=utf-8");
        curl_mime_encoder(text, "quoted-printable");
        const QMimeDatabase types;
        for (const QString &file : message.attachments) {
            curl_mimepart *part = curl_mime_addpart(mime);
            curl_mime_filedata(part, QFile::encodeName(file).constData());
            curl_mime_filename(part, QFileInfo(file).fileName().toUtf8().constData());
            curl_mime_type(part, types.mimeTypeForFile(file).name().toLatin1().constData());
            curl_mime_encoder(part, "base64");
        }

        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 300L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_USE_SSL,
                         settings.security == MailSecurity::None ? long(CURLUSESSL_NONE) : long(CURLUSESSL_ALL));
        if (!user.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
        }

        const CURLcode code = curl_easy_perform(curl);
        if (code == CURLE_OK) {
            result.ok = true;
        } else if (code == CURLE_LOGIN_DENIED) {
            result.loginRefused = true;
            result.error = QStringLiteral("The mail server refused the user name or password.");
        } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST
                   || code == CURLE_OPERATION_TIMEDOUT) {
            result.error = QStringLiteral("The mail server %1 (port %2) could not be reached: %3")
                               .arg(settings.server)
                               .arg(settings.port)
                               .arg(QString::fromUtf8(curl_easy_strerror(code)));
        } else {
            const QString detail = QString::fromUtf8(errorBuffer).trimmed();
            result.error = QStringLiteral("The message could not be sent: %1")
                               .arg(detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : detail);
        }
        curl_mime_free(mime);
        curl_slist_free_all(headers);
        curl_slist_free_all(recipients);
        curl_easy_cleanup(curl);
    }
};

} // namespace

SendResult sendMail(const EmailSettings &settings, const QString &password, const MailMessage &message)
{
    SendResult refused;
    if (!settings.isComplete()) {
        refused.error = QStringLiteral("Please enter the mail server and the sender's address in the e-mail settings.");
        return refused;
    }
    if (!isMailAddress(settings.senderAddress)) {
        refused.error = QStringLiteral("\"%1\" is not an e-mail address.").arg(settings.senderAddress);
        return refused;
    }
    if (settings.security == MailSecurity::None && !settings.isLoopbackServer()) {
        refused.error = QStringLiteral("A connection without encryption is allowed only to a mail server on this "
                                       "computer. Please choose STARTTLS or TLS.");
        return refused;
    }
    for (const QString &value : {settings.server, settings.senderName, settings.userName}) {
        if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'))) {
            refused.error = QStringLiteral("The e-mail settings must not contain line breaks.");
            return refused;
        }
    }
    const QString problem = message.problem();
    if (!problem.isEmpty()) {
        refused.error = problem;
        return refused;
    }

    Transfer transfer{settings, password, message, {}};
    QEventLoop loop;
    QThread *worker = QThread::create([&transfer] { transfer.run(); });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
    return transfer.result;
}

} // namespace bw::output
