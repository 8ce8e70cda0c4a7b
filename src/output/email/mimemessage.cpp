// GMime (GLib) first: its headers use names that Qt defines as macros.
#include <gmime/gmime.h>

#include "output/email/mimemessage.h"

#include "output/email/emailsettings.h"
#include "output/email/mailmessage.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <memory>
#include <mutex>

namespace bw::output {

namespace {

void initGmime()
{
    // call_once lets several threads build messages at once: one runs g_mime_init() and the others
    // wait until it has returned.
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Gives up one reference instead of freeing the object, which lives on while a container still
// holds its own reference. That is why parts can be handed over below and their Ref still go out
// of scope.
struct Unref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

// Format options are not a GObject, so g_object_unref must not be used on them; they need a
// deleter of their own.
struct FormatOptionsFree {
    void operator()(GMimeFormatOptions *options) const { g_mime_format_options_free(options); }
};

// Line breaks of the body as the user typed them, CR LF on the wire.
QByteArray bodyText(const QString &body)
{
    QString text = body;
    // CR LF goes first: were lone CRs replaced before it, each CR LF would become two line breaks.
    // "a\r\nb\rc" ends as "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.toUtf8();
}

// The caller owns the one reference returned. On failure the result is nullptr and `*error` is
// written without a check, so `error` must point to a string.
GMimeObject *attachmentPart(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The attachment %1 could not be read: %2").arg(path, file.errorString());
        return nullptr;
    }
    const QByteArray data = file.readAll();
    // readAll() returns whatever it got, even after a failure. Only error() tells a broken read
    // from a short or empty file, and without it a truncated attachment would be sent.
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("The attachment %1 could not be read: %2").arg(path, file.errorString());
        return nullptr;
    }
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    // "image/png" gives "image" and "png"; an empty half falls back to its half of
    // application/octet-stream.
    const QByteArray major = type.section(QLatin1Char('/'), 0, 0).toLatin1();
    const QByteArray minor = type.section(QLatin1Char('/'), 1).toLatin1();
    GMimePart *part = g_mime_part_new_with_type(major.isEmpty() ? "application" : major.constData(),
                                                minor.isEmpty() ? "octet-stream" : minor.constData());
    // The memory stream takes a copy of `data`, the wrapper holds the stream and the part holds
    // the wrapper, so the locals may go when the function returns.
    Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(data.constData(), size_t(data.size())));
    Ref<GMimeDataWrapper> content(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, content.get());
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    g_mime_object_set_disposition(GMIME_OBJECT(part), GMIME_DISPOSITION_ATTACHMENT);
    // The bare file name goes out, not the directories of the sender's disk.
    g_mime_part_set_filename(part, QFileInfo(path).fileName().toUtf8().constData());
    return GMIME_OBJECT(part);
}

} // namespace

// Headers come first, then the body, then the attachments, and the finished tree is written to
// memory in one go. An empty result means failure, and `error` must not be null because the
// failure paths write through it.
QByteArray buildMimeMessage(const EmailSettings &settings, const MailMessage &message, QString *error)
{
    initGmime();
    Ref<GMimeMessage> mail(g_mime_message_new(TRUE));
    const QByteArray senderName = settings.senderName.toUtf8();
    g_mime_message_add_mailbox(mail.get(), GMIME_ADDRESS_TYPE_FROM,
                               senderName.isEmpty() ? nullptr : senderName.constData(),
                               settings.senderAddress.toUtf8().constData());
    for (const QString &to : message.recipients)
        g_mime_message_add_mailbox(mail.get(), GMIME_ADDRESS_TYPE_TO, nullptr, to.toUtf8().constData());
    g_mime_message_set_subject(mail.get(), message.subject.toUtf8().constData(), "utf-8");
    GDateTime *now = g_date_time_new_now_local();
    g_mime_message_set_date(mail.get(), now);
    g_date_time_unref(now);
    const QByteArray domain = settings.senderAddress.section(QLatin1Char('@'), -1).toUtf8();
    char *messageId = g_mime_utils_generate_message_id(domain.constData());
    g_mime_message_set_message_id(mail.get(), messageId);
    g_free(messageId);

    Ref<GMimeTextPart> text(g_mime_text_part_new_with_subtype("plain"));
    g_mime_text_part_set_text(text.get(), bodyText(message.body).constData());
    // The choice depends on the content, so it has to follow set_text. The 7-bit constraint makes
    // GMime pick an encoding that also survives servers without 8-bit support.
    g_mime_part_set_content_encoding(
        GMIME_PART(text.get()),
        g_mime_part_get_best_content_encoding(GMIME_PART(text.get()), GMIME_ENCODING_CONSTRAINT_7BIT));

    if (message.attachments.isEmpty()) {
        g_mime_message_set_mime_part(mail.get(), GMIME_OBJECT(text.get()));
    } else {
        // The text is added before the files so that readers show it first.
        Ref<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.get(), GMIME_OBJECT(text.get()));
        for (const QString &file : message.attachments) {
            // Ref takes over the reference from attachmentPart, and the multipart adds its own.
            // One unreadable file ends the whole message: nothing is sent with an attachment
            // missing.
            Ref<GMimeObject> part(attachmentPart(file, error));
            if (!part)
                return {};
            g_mime_multipart_add(mixed.get(), part.get());
        }
        g_mime_message_set_mime_part(mail.get(), GMIME_OBJECT(mixed.get()));
    }

    std::unique_ptr<GMimeFormatOptions, FormatOptionsFree> options(g_mime_format_options_new());
    // This turns the bare LFs left by bodyText into CR LF while writing.
    g_mime_format_options_set_newline_format(options.get(), GMIME_NEWLINE_FORMAT_DOS);
    g_mime_format_options_set_param_encoding_method(options.get(), GMIME_PARAM_ENCODING_METHOD_RFC2231);
    Ref<GMimeStream> out(g_mime_stream_mem_new());
    if (g_mime_object_write_to_stream(GMIME_OBJECT(mail.get()), options.get(), out.get()) < 0) {
        *error = QStringLiteral("The message could not be composed.");
        return {};
    }
    // The byte array still belongs to `out`, so the bytes are copied into the result before the
    // stream is released.
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

} // namespace bw::output
