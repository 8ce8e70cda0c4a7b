// libcurl's SMTP, as the module runs it for sendMail.

#include "output/email/mailparts.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace bw::output::mailparts {

namespace {

void initCurl()
{
    // Global set-up has to be complete before the first easy handle is made, and call_once keeps
    // transfers on several threads from running it twice.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl asks for the message piece by piece, and `sent` remembers the position between calls.
// With 40000 bytes of content and a 16384-byte buffer, the calls return 16384, 16384 and 7232; a
// further one returns 0, which libcurl takes as the end of the data.
size_t readMessage(char *buffer, size_t size, size_t count, void *self)
{
    auto *t = static_cast<Transfer *>(self);
    const size_t n = std::min(size * count, size_t(t->content.size() - t->sent));
    std::memcpy(buffer, t->content.constData() + t->sent, n);
    t->sent += qsizetype(n);
    return n;
}

// Called by libcurl on the sending thread while the transfer runs. Both fields it touches are
// atomic, so another thread can read the progress or request the cancel. A non-zero return makes
// curl_easy_perform end with CURLE_ABORTED_BY_CALLBACK.
int progress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploadedNow)
{
    auto *t = static_cast<Transfer *>(self);
    t->uploaded = qint64(uploadedNow);
    return t->cancel.load() ? 1 : 0;
}

} // namespace

// Blocks until the transfer ends and reports through t.result only. `t` is handed to both
// callbacks, so it must stay in place for the whole call, and `sent` must be 0 at the start or the
// beginning of the message is skipped.
void send(Transfer &t)
{
    SendResult &result = t.result;
    initCurl();
    CURL *curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("The mail library could not be started.");
        return;
    }
    const QByteArray from = '<' + t.senderAddress.toUtf8() + '>';
    const QByteArray user = t.userName.toUtf8();
    const QByteArray pass = t.password.toUtf8();
    // libcurl writes here during the transfer, so the buffer has to outlive the handle's use.
    // Zeroed, it reads as empty when libcurl has no detail to give.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_slist *rcpt = nullptr;
    // curl_slist_append copies the string, so the temporary may go at once.
    for (const QString &to : t.recipients)
        rcpt = curl_slist_append(rcpt, QByteArray('<' + to.toUtf8() + '>').constData());

    curl_easy_setopt(curl, CURLOPT_URL, t.url.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &readMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &t);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.content.size()));
    // Without this libcurl never calls the progress function, and neither cancelling nor the byte
    // count would work.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, t.connectTimeout);
    // A server that stops answering: no reply to a command, or no byte
    // moving, for the idle time.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, t.idleTimeout);
    // Together with the next option: less than 1 byte a second for `idleTimeout` seconds, 20 by
    // default, ends the transfer as timed out.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, t.idleTimeout);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate names the host being connected to.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // CURLUSESSL_ALL makes the transfer fail when the server offers no TLS, instead of going on
    // with the password and message in clear.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     t.security == MailSecurity::None ? long(CURLUSESSL_NONE) : long(CURLUSESSL_ALL));
    // With no user name set, no credentials are given to libcurl.
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
    }

    const CURLcode code = curl_easy_perform(curl);
    // The buffer text is more specific than the general one for the code, which serves as
    // fallback.
    const QString detail = QString::fromUtf8(errorBuffer).trimmed();
    const QString why = detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : detail;
    if (code == CURLE_OK) {
        result.ok = true;
    } else if (code == CURLE_ABORTED_BY_CALLBACK && t.cancel.load()) {
        result.cancelled = true;
        result.error = QStringLiteral("Sending was cancelled; the message was not sent.");
    } else if (code == CURLE_LOGIN_DENIED) {
        // A flag of its own, so that the caller can drop the stored password for this failure and
        // keep it for the others.
        result.loginRefused = true;
        result.error = QStringLiteral("The mail server refused the user name or password.");
    } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST) {
        result.error = QStringLiteral("The mail server %1 could not be reached: %2").arg(t.serverText, why);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result.error = QStringLiteral("The mail server %1 did not answer in time (%2); the message was not sent.")
                           .arg(t.serverText, why);
    } else if (code == CURLE_GOT_NOTHING || code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR) {
        result.error = QStringLiteral("The mail server %1 ended the connection (%2); the message was not sent.")
                           .arg(t.serverText, why);
    } else {
        result.error = QStringLiteral("The message could not be sent: %1").arg(why);
    }
    // The handle refers to this list without copying it, so it is freed only after the transfer.
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
}

} // namespace bw::output::mailparts
