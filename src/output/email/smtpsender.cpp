#include "output/email/smtpsender.h"

#include "output/email/mimemessage.h"
#include "output/writers/progressnote.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <mutex>

namespace bw::output {

namespace {

void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    EmailSettings settings;
    QString password;
    QStringList recipients;
    QByteArray content; // the whole message, CR LF line ends
    SendResult result;
    std::atomic<bool> cancel{false};
    std::atomic<qint64> uploaded{0}; // bytes of the message the server has taken
    qsizetype sent = 0;

    static size_t read(char *buffer, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<Transfer *>(self);
        const size_t n = std::min(size * count, size_t(t->content.size() - t->sent));
        std::memcpy(buffer, t->content.constData() + t->sent, n);
        t->sent += qsizetype(n);
        return n;
    }

    static int progress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploadedNow)
    {
        auto *t = static_cast<Transfer *>(self);
        t->uploaded = qint64(uploadedNow);
        return t->cancel.load() ? 1 : 0;
    }

    QString serverText() const
    {
        return QCoreApplication::translate("bw::output::smtpsender", "%1 (port %2)")
            .arg(settings.server)
            .arg(settings.port);
    }

    void run()
    {
        initCurl();
        CURL *curl = curl_easy_init();
        if (!curl) {
            result.error
                = QCoreApplication::translate("bw::output::smtpsender", "The mail library could not be started.");
            return;
        }
        const QByteArray scheme = settings.security == MailSecurity::Tls ? "smtps://" : "smtp://";
        const QByteArray url = scheme + settings.urlHost().toUtf8() + ':' + QByteArray::number(settings.port);
        const QByteArray from = '<' + settings.senderAddress.toUtf8() + '>';
        const QByteArray user = settings.userName.toUtf8();
        const QByteArray pass = password.toUtf8();
        char errorBuffer[CURL_ERROR_SIZE] = {};

        curl_slist *rcpt = nullptr;
        for (const QString &to : recipients)
            rcpt = curl_slist_append(rcpt, QByteArray('<' + to.toUtf8() + '>').constData());

        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Transfer::read);
        curl_easy_setopt(curl, CURLOPT_READDATA, this);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(content.size()));
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(settings.connectTimeout));
        // A server that stops answering: no reply to a command, or no
        // byte moving, for the idle time.
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(settings.idleTimeout));
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(settings.idleTimeout));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_USE_SSL,
                         settings.security == MailSecurity::None ? long(CURLUSESSL_NONE) : long(CURLUSESSL_ALL));
        if (!user.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
        }

        const CURLcode code = curl_easy_perform(curl);
        const QString detail = QString::fromUtf8(errorBuffer).trimmed();
        const QString why = detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : detail;
        if (code == CURLE_OK) {
            result.ok = true;
        } else if (code == CURLE_ABORTED_BY_CALLBACK && cancel.load()) {
            result.cancelled = true;
            result.error = QCoreApplication::translate("bw::output::smtpsender",
                                                       "Sending was cancelled; the message was not sent.");
        } else if (code == CURLE_LOGIN_DENIED) {
            result.loginRefused = true;
            result.error = QCoreApplication::translate("bw::output::smtpsender",
                                                       "The mail server refused the user name or password.");
        } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST) {
            result.error
                = QCoreApplication::translate("bw::output::smtpsender", "The mail server %1 could not be reached: %2")
                      .arg(serverText(), why);
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            result.error = QCoreApplication::translate(
                               "bw::output::smtpsender",
                               "The mail server %1 did not answer in time (%2); the message was not sent.")
                               .arg(serverText(), why);
        } else if (code == CURLE_GOT_NOTHING || code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR) {
            result.error
                = QCoreApplication::translate("bw::output::smtpsender",
                                              "The mail server %1 ended the connection (%2); the message was not sent.")
                      .arg(serverText(), why);
        } else {
            result.error
                = QCoreApplication::translate("bw::output::smtpsender", "The message could not be sent: %1").arg(why);
        }
        curl_slist_free_all(rcpt);
        curl_easy_cleanup(curl);
    }
};

QString refusal(const EmailSettings &settings, const MailMessage &message)
{
    if (!settings.isComplete())
        return QCoreApplication::translate(
            "bw::output::smtpsender", "Please enter the mail server and the sender's address in the e-mail settings.");
    if (!isMailAddress(settings.senderAddress))
        return QCoreApplication::translate("bw::output::smtpsender", "\"%1\" is not an e-mail address.")
            .arg(settings.senderAddress);
    if (settings.urlHost().isEmpty())
        return QCoreApplication::translate("bw::output::smtpsender",
                                           "\"%1\" is not the name or address of a mail server.")
            .arg(settings.server);
    if (settings.security == MailSecurity::None && !settings.isLoopbackServer())
        return QCoreApplication::translate("bw::output::smtpsender",
                                           "A connection without encryption is allowed only to a mail server on this "
                                           "computer. Please choose STARTTLS or TLS.");
    for (const QString &value : {settings.server, settings.senderName, settings.userName})
        if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
            return QCoreApplication::translate("bw::output::smtpsender",
                                               "The e-mail settings must not contain line breaks.");
    return message.problem();
}

} // namespace

SendResult sendMail(const EmailSettings &settings, const QString &password, const MailMessage &message)
{
    SendResult refused;
    refused.error = refusal(settings, message);
    if (!refused.error.isEmpty())
        return refused;

    Transfer transfer;
    transfer.settings = settings;
    transfer.password = password;
    transfer.recipients = message.recipients;
    transfer.content = buildMimeMessage(settings, message, &refused.error);
    if (transfer.content.isEmpty())
        return refused;

    // Shown at once: the event loop below lets input in wherever the note
    // does not block it.
    const QString sending
        = QCoreApplication::translate("bw::output::smtpsender", "Sending the message to %1...").arg(settings.server);
    ProgressNote note(sending, 0);
    note.onCancel([&transfer, &note] {
        transfer.cancel = true;
        note.setText(QCoreApplication::translate("bw::output::smtpsender", "Cancelling..."));
    });
    // A large attachment takes a while: the note shows how much has gone.
    QTimer shown;
    QObject::connect(&shown, &QTimer::timeout, [&] {
        if (transfer.cancel || transfer.content.size() < 64 * 1024)
            return;
        const qint64 percent = std::min<qint64>(100, transfer.uploaded * 100 / transfer.content.size());
        note.setText(QCoreApplication::translate("bw::output::smtpsender", "%1 %2%").arg(sending).arg(percent));
    });
    shown.start(250);
    QEventLoop loop;
    QThread *worker = QThread::create([&transfer] { transfer.run(); });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // The note blocks input to the other windows; they keep painting.
    if (!worker->isFinished())
        loop.exec();
    worker->wait();
    delete worker;
    return transfer.result;
}

} // namespace bw::output
