/*
 * Turns an error case into a mailto link. The lines of the body are encoded one by one and then
 * joined with a line break that is encoded already, so text from the error cannot be taken for a
 * part of the link.
 */
#include "supportmail.h"

#include "logtime.h"

#include <QStringList>
#include <QUrl>

namespace bw::supportmail {

namespace {
QString encoded(const QString &text, const QByteArray &keep = QByteArray())
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

// Must not pass through encoded, which would turn it into %250D%250A and make it show as text.
const QLatin1String LineBreak("%0D%0A");
} // namespace

QString subject(const QString &studioName)
{
    const QString name = studioName.trimmed();
    return name.isEmpty() ? QStringLiteral("Application Error Attached")
                          : QStringLiteral("Application Error from: ") + name;
}

QString link(const QString &address, const QString &subject, const ErrorCase &c,
             const QString &programFiles)
{
    const Failure &f = c.failure;
    QStringList body{
        encoded(QStringLiteral("Error Number: ") + QString::number(f.number)),
        encoded(QStringLiteral("Message: ") + f.message),
        encoded(QStringLiteral("Program :") + f.procedure),
        encoded(QStringLiteral("Line Number: ") + QString::number(f.line)),
        encoded(QStringLiteral("Code: ") + f.source),
        encoded(QStringLiteral("Company: ") + c.company),
        encoded(QStringLiteral("Error Time: ") + logtime::dateTimeText(c.when)),
        encoded(QStringLiteral("User: ") + c.initials),
        QString(),
    };
    // A list from programFileList ends with a carriage return, so the split yields a last empty
    // line. The empty entry in body sets the list off from the error's lines.
    QStringList files;
    for (const QString &line : QString(programFiles).remove(u'&').split(u'\r'))
        files << encoded(line);
    body << files.join(LineBreak);
    return QStringLiteral("mailto:") + encoded(address.trimmed(), "@") + QStringLiteral("?Subject=")
        + encoded(u' ' + subject) + QStringLiteral("&Body=") + body.join(LineBreak);
}

} // namespace bw::supportmail
