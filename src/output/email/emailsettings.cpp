/*
 * Keeps the SMTP settings in one group of an ini file and answers questions about them. Loading
 * replaces unusable timeouts and unknown security words, while saving writes the fields unchecked,
 * so validation is up to the caller. The two host checks share one step that strips brackets,
 * which makes "[::1]" and "::1" equal to them.
 */
#include "output/email/emailsettings.h"

#include "data/core/appfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSettings>

namespace bw::output {

namespace {
// The file holds a word instead of the enum's number; securityFrom is the reverse and must know
// the same words.
QString securityName(MailSecurity security)
{
    switch (security) {
    case MailSecurity::Tls:
        return QStringLiteral("tls");
    case MailSecurity::None:
        return QStringLiteral("none");
    case MailSecurity::StartTls:
        break;
    }
    return QStringLiteral("starttls");
}

// A missing or unknown word falls back to STARTTLS, so a damaged entry does not switch encryption
// off. The match is exact: "None" also gives STARTTLS.
MailSecurity securityFrom(const QString &name)
{
    if (name == QLatin1String("tls"))
        return MailSecurity::Tls;
    if (name == QLatin1String("none"))
        return MailSecurity::None;
    return MailSecurity::StartTls;
}
} // namespace

QString EmailSettings::filePath()
{
    return QDir(folders::program()).filePath(QStringLiteral("email.ini"));
}

EmailSettings EmailSettings::load()
{
    QSettings file(filePath(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("SMTP"));
    EmailSettings s;
    s.server = file.value(QStringLiteral("server")).toString().trimmed();
    // 587 applies only when the key is missing. Text that is no number gives 0, which isComplete
    // rejects.
    s.port = file.value(QStringLiteral("port"), 587).toInt();
    s.security = securityFrom(file.value(QStringLiteral("security")).toString());
    s.userName = file.value(QStringLiteral("user")).toString().trimmed();
    s.senderName = file.value(QStringLiteral("sendername")).toString().trimmed();
    s.senderAddress = file.value(QStringLiteral("senderaddress")).toString().trimmed();
    s.signature = file.value(QStringLiteral("signature")).toString();
    // The defaults come from the struct. Values are held to 1 to 300 seconds: 0 or unreadable text
    // becomes 1, 900 becomes 300.
    s.connectTimeout = qBound(1, file.value(QStringLiteral("connecttimeout"), s.connectTimeout).toInt(), 300);
    s.idleTimeout = qBound(1, file.value(QStringLiteral("idletimeout"), s.idleTimeout).toInt(), 300);
    return s;
}

bool EmailSettings::save(QString *error) const
{
    QSettings file(filePath(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("SMTP"));
    file.setValue(QStringLiteral("server"), server);
    file.setValue(QStringLiteral("port"), port);
    file.setValue(QStringLiteral("security"), securityName(security));
    file.setValue(QStringLiteral("user"), userName);
    file.setValue(QStringLiteral("sendername"), senderName);
    file.setValue(QStringLiteral("senderaddress"), senderAddress);
    file.setValue(QStringLiteral("signature"), signature);
    file.setValue(QStringLiteral("connecttimeout"), connectTimeout);
    file.setValue(QStringLiteral("idletimeout"), idleTimeout);
    file.endGroup();
    // QSettings otherwise writes later; syncing now lets the status below report a failed write.
    file.sync();
    if (file.status() != QSettings::NoError) {
        if (error)
            *error = QCoreApplication::translate("bw::output::EmailSettings",
                                                 "The e-mail settings could not be written to %1.")
                         .arg(filePath());
        return false;
    }
    return true;
}

QString EmailSettings::account() const
{
    // The password is stored under this key, so a changed user name or server points to a
    // different entry.
    return userName + QLatin1Char('@') + server;
}

bool EmailSettings::isComplete() const
{
    // The user name is not required.
    return !server.isEmpty() && port > 0 && port < 65536 && !senderAddress.isEmpty();
}

namespace {
// The server without the brackets an IPv6 literal may have been typed with.
QString bareServer(const QString &server)
{
    if (server.startsWith(QLatin1Char('[')) && server.endsWith(QLatin1Char(']')))
        return server.mid(1, server.size() - 2);
    return server;
}
} // namespace

bool EmailSettings::isLoopbackServer() const
{
    const QString host = bareServer(server);
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    static const QRegularExpression ipv4Loopback(QStringLiteral("^127(\\.\\d{1,3}){3}$"));
    // Covers the short "::1" as well as the form with seven groups of zeros written out.
    static const QRegularExpression ipv6Loopback(QStringLiteral("^(0{0,4}:){2,7}0{0,3}1$"));
    return ipv4Loopback.match(host).hasMatch() || ipv6Loopback.match(host).hasMatch();
}

QString EmailSettings::urlHost() const
{
    const QString host = bareServer(server);
    // Dotted IPv4 addresses match this pattern too and are returned unchanged.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    // At least one colon is required. "mail:587" fits neither pattern, so a port typed into the
    // server field gives an empty result.
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*(%[A-Za-z0-9._-]+)?$"));
    if (name.match(host).hasMatch())
        return host;
    // Brackets keep the colons apart from a URL's port. A zone "%eth0" becomes "%25eth0".
    if (ipv6.match(host).hasMatch()) {
        QString literal = host;
        literal.replace(QLatin1Char('%'), QLatin1String("%25")); // a zone, as URLs write it
        return QLatin1Char('[') + literal + QLatin1Char(']');
    }
    return {};
}

} // namespace bw::output
