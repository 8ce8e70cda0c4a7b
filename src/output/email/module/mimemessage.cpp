// GMime (GLib) first: its headers use names that Qt defines as macros.
#include <gmime/gmime.h>

#include "output/email/mimemessage.h"

#include "output/email/emailsettings.h"
#include "output/email/mailmessage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace bw::output {

namespace {

void initGmime()
{
    // Messages may be built on more than one thread; the first caller initialises GMime and the
    // rest wait for it to finish.
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Releases the holder's own reference. An object that has been added to a message or multipart
// stays alive through the reference its container took.
struct Unref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

// These options have their own free function because they are not reference-counted GObjects.
struct FormatOptionsFree {
    void operator()(GMimeFormatOptions *options) const { g_mime_format_options_free(options); }
};

// Whether a header text can go as it is: printable ASCII whose words the
// writer can fold at blanks within 78 characters.
bool plainFoldable(const QString &text)
{
    // Length of the run since the last blank. A run of 60 still passes: after "Subject: " it ends
    // at column 69, inside the 78.
    qsizetype word = 0;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
        word = c == QLatin1Char(' ') ? 0 : word + 1;
        if (word > 60)
            return false;
    }
    // A literal "=?" could be taken for the start of an encoded word by the receiving program, so
    // such a text is encoded although it is plain ASCII.
    return !text.contains(QLatin1String("=?"));
}

// The text as RFC 2047 encoded words (UTF-8, base64), each of at most 75
// characters and of whole characters, one a line: the raw value of a
// header, as the header writer takes it. GMime's own encoder makes longer
// words when a text has no blanks (Japanese, say).
QByteArray encodedWords(const QString &text, qsizetype nameLength)
{
    // "=?UTF-8?B?" and "?=" around at most 60 base64 characters (45 bytes);
    // the first line also holds the header's name.
    const qsizetype firstBytes = std::min<qsizetype>(45, (78 - nameLength - 2 - 12) / 4 * 3);
    // For "Subject" nameLength is 8, colon included: (78 - 8 - 2 - 12) / 4 * 3 = 42 bytes. They
    // become 56 base64 characters, 68 with the word's frame, and the line ends at 77 with the name
    // and blank. Later lines take 45 bytes: 60 + 12 + 1 = 73 characters.
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&] {
        // The leading blank separates the first word from the colon and marks the following lines
        // as continuations of the same header.
        out += ' ' + ("=?UTF-8?B?" + chunk.toBase64() + "?=") + '\n';
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond U+FFFF, an emoji for instance, takes two QChars. Both are converted
        // together, since half a pair has no valid UTF-8 form, and the index then skips the
        // second.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        i += length - 1;
        // `out` is empty until the first flush, so the smaller limit holds for the first line
        // only. Flushing before the append keeps a character's bytes in one word.
        if (chunk.size() + bytes.size() > (out.isEmpty() ? firstBytes : 45))
            flush();
        chunk += bytes;
    }
    // Writes the last, partly filled word. An empty text also gets one word, so the result always
    // ends in a line break, which setEncodedHeader relies on.
    if (!chunk.isEmpty() || out.isEmpty())
        flush();
    return out;
}

// Sets a header that GMime already holds to encoded words of `text`.
void setEncodedHeader(GMimeObject *object, const char *name, const QString &text, const QByteArray &suffix = {})
{
    // The header is only replaced, not created, so it must have been set through GMime before;
    // otherwise nothing happens.
    GMimeHeader *header = g_mime_header_list_get_header(g_mime_object_get_header_list(object), name);
    if (!header)
        return;
    // The added 1 counts the colon after the name.
    QByteArray raw = encodedWords(text, qsizetype(std::strlen(name)) + 1);
    if (!suffix.isEmpty())
        raw.insert(raw.size() - 1, suffix);
    // A raw value is taken as already encoded and folded, so GMime does not run its own encoder
    // over it.
    g_mime_header_set_raw_value(header, raw.constData());
}

// Line breaks of the body as the user typed them, CR LF on the wire.
QByteArray bodyText(const QString &body)
{
    QString text = body;
    // Pairs before lone CRs, so that "a\r\nb" keeps one line break and does not gain a second.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.toUtf8();
}

// Reads the whole file into memory and wraps it in a new part. The caller receives the only
// reference, or nullptr with the reason in `*error`, which must be a valid pointer.
GMimeObject *attachmentPart(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QCoreApplication::translate("bw::output::mimemessage", "The attachment %1 could not be read: %2")
                     .arg(path, file.errorString());
        return nullptr;
    }
    const QByteArray data = file.readAll();
    // A read that breaks off still returns the bytes so far, so the error state has to be checked
    // before they are used.
    if (file.error() != QFileDevice::NoError) {
        *error = QCoreApplication::translate("bw::output::mimemessage", "The attachment %1 could not be read: %2")
                     .arg(path, file.errorString());
        return nullptr;
    }
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    // "application/pdf" splits into "application" and "pdf". Should a half be empty, the generic
    // type for unknown binary data fills in.
    const QByteArray major = type.section(QLatin1Char('/'), 0, 0).toLatin1();
    const QByteArray minor = type.section(QLatin1Char('/'), 1).toLatin1();
    GMimePart *part = g_mime_part_new_with_type(major.isEmpty() ? "application" : major.constData(),
                                                minor.isEmpty() ? "octet-stream" : minor.constData());
    Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(data.constData(), size_t(data.size())));
    // The wrapper's encoding describes the bytes in the stream, which are raw; the base64 set on
    // the part below is applied when the message is written.
    Ref<GMimeDataWrapper> content(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, content.get());
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    g_mime_object_set_disposition(GMIME_OBJECT(part), GMIME_DISPOSITION_ATTACHMENT);
    // Only the last path component is sent, so the receiver does not see the folder names.
    g_mime_part_set_filename(part, QFileInfo(path).fileName().toUtf8().constData());
    return GMIME_OBJECT(part);
}

} // namespace

// Builds the headers, then the body with its attachments, and serialises the result to memory.
// Each early return leaves `*error` set and lets the Refs release what was built so far.
QByteArray buildMimeMessage(const EmailSettings &settings, const MailMessage &message, QString *error)
{
    initGmime();
    Ref<GMimeMessage> mail(g_mime_message_new(TRUE));
    const QByteArray senderName = settings.senderName.toUtf8();
    // A null name makes a mailbox of the bare address, without an empty display name before it.
    g_mime_message_add_mailbox(mail.get(), GMIME_ADDRESS_TYPE_FROM,
                               senderName.isEmpty() ? nullptr : senderName.constData(),
                               settings.senderAddress.toUtf8().constData());
    for (const QString &to : message.recipients)
        g_mime_message_add_mailbox(mail.get(), GMIME_ADDRESS_TYPE_TO, nullptr, to.toUtf8().constData());
    // Set through GMime even when it is replaced next, because setEncodedHeader needs an existing
    // header.
    g_mime_message_set_subject(mail.get(), message.subject.toUtf8().constData(), "utf-8");
    if (!plainFoldable(message.subject))
        setEncodedHeader(GMIME_OBJECT(mail.get()), "Subject", message.subject);
    // The encoded words cover the display name only; an address inside them would not be read as
    // one. The suffix puts it on a continuation line of its own, ahead of the final line break.
    if (!senderName.isEmpty() && !plainFoldable(settings.senderName))
        setEncodedHeader(GMIME_OBJECT(mail.get()), "From", settings.senderName,
                         "\n <" + settings.senderAddress.toUtf8() + '>');
    GDateTime *now = g_date_time_new_now_local();
    g_mime_message_set_date(mail.get(), now);
    g_date_time_unref(now);
    const QByteArray domain = settings.senderAddress.section(QLatin1Char('@'), -1).toUtf8();
    char *messageId = g_mime_utils_generate_message_id(domain.constData());
    g_mime_message_set_message_id(mail.get(), messageId);
    g_free(messageId);

    Ref<GMimeTextPart> text(g_mime_text_part_new_with_subtype("plain"));
    g_mime_text_part_set_text(text.get(), bodyText(message.body).constData());
    // GMime inspects the text to choose, so it must already be set. Under the 7-bit limit, text
    // with non-ASCII characters gets a transfer encoding.
    g_mime_part_set_content_encoding(
        GMIME_PART(text.get()),
        g_mime_part_get_best_content_encoding(GMIME_PART(text.get()), GMIME_ENCODING_CONSTRAINT_7BIT));

    // A message without files is a single text part; the multipart wrapper is used only when there
    // is something to put beside the text.
    if (message.attachments.isEmpty()) {
        g_mime_message_set_mime_part(mail.get(), GMIME_OBJECT(text.get()));
    } else {
        Ref<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.get(), GMIME_OBJECT(text.get()));
        for (const QString &file : message.attachments) {
            // The Ref drops its reference at the end of each round, leaving the part to the
            // multipart. A file that cannot be read abandons the message instead of leaving the
            // file out.
            Ref<GMimeObject> part(attachmentPart(file, error));
            if (!part)
                return {};
            g_mime_multipart_add(mixed.get(), part.get());
        }
        g_mime_message_set_mime_part(mail.get(), GMIME_OBJECT(mixed.get()));
    }

    std::unique_ptr<GMimeFormatOptions, FormatOptionsFree> options(g_mime_format_options_new());
    // Body lines hold bare LFs up to this point; the writer turns them into the CR LF that SMTP
    // requires.
    g_mime_format_options_set_newline_format(options.get(), GMIME_NEWLINE_FORMAT_DOS);
    g_mime_format_options_set_param_encoding_method(options.get(), GMIME_PARAM_ENCODING_METHOD_RFC2231);
    Ref<GMimeStream> out(g_mime_stream_mem_new());
    if (g_mime_object_write_to_stream(GMIME_OBJECT(mail.get()), options.get(), out.get()) < 0) {
        *error = QCoreApplication::translate("bw::output::mimemessage", "The message could not be composed.");
        return {};
    }
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    // A deep copy is needed here: the array is owned by `out`, which is released on return.
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

} // namespace bw::output
