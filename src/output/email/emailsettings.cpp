#include "output/email/emailsettings.h"

#include "data/core/appfolders.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>

namespace bw::output {

namespace {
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
    s.port = file.value(QStringLiteral("port"), 587).toInt();
    s.security = securityFrom(file.value(QStringLiteral("security")).toString());
    s.userName = file.value(QStringLiteral("user")).toString().trimmed();
    s.senderName = file.value(QStringLiteral("sendername")).toString().trimmed();
    s.senderAddress = file.value(QStringLiteral("senderaddress")).toString().trimmed();
    s.signature = file.value(QStringLiteral("signature")).toString();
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
    file.endGroup();
    file.sync();
    if (file.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("The e-mail settings could not be written to %1.").arg(filePath());
        return false;
    }
    return true;
}

QString EmailSettings::account() const
{
    return userName + QLatin1Char('@') + server;
}

bool EmailSettings::isComplete() const
{
    return !server.isEmpty() && port > 0 && port < 65536 && !senderAddress.isEmpty();
}

bool EmailSettings::isLoopbackServer() const
{
    if (server.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    static const QRegularExpression ipv4Loopback(QStringLiteral("^127(\\.\\d{1,3}){3}$"));
    return server == QLatin1String("::1") || server == QLatin1String("[::1]")
           || ipv4Loopback.match(server).hasMatch();
}

} // namespace bw::output
