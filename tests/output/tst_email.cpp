#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "framework/context/contextvalues.h"
#include "output/email/emailsettings.h"
#include "output/email/frmemail.h"
#include "output/email/frmemailsettings.h"
#include "output/email/passwordvault.h"
#include "tempworkdir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

using namespace bw;
using namespace bw::output;
using bw::test::TempWorkDir;

namespace {

const QString User = QStringLiteral("studio");
const QString Password = QStringLiteral("Pw-7f3a9c-secret");

// A real SMTP server on loopback that accepts one user and writes each
// message it receives as JSON into a folder.
const char *serverScript = R"(
import asyncio, hashlib, json, os, socket, sys, time
from email import message_from_bytes, policy
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

out = sys.argv[1]
user, password = sys.argv[2], sys.argv[3]

class Handler:
    async def handle_DATA(self, server, session, envelope):
        msg = message_from_bytes(envelope.content, policy=policy.default)
        files = []
        for part in msg.iter_attachments():
            data = part.get_payload(decode=True)
            files.append({"name": part.get_filename(), "sha256": hashlib.sha256(data).hexdigest(),
                          "type": part.get_content_type()})
        body = msg.get_body(("plain",))
        record = {"from": envelope.mail_from, "rcpt": envelope.rcpt_tos, "subject": str(msg["subject"]),
                  "to": str(msg["to"]), "body": body.get_content() if body else "", "files": files}
        name = os.path.join(out, "%d.json" % time.time_ns())
        with open(name + ".tmp", "w") as f:
            json.dump(record, f)
        os.rename(name + ".tmp", name)
        return "250 OK"

def check(server, session, envelope, mechanism, auth_data):
    ok = auth_data.login.decode() == user and auth_data.password.decode() == password
    return AuthResult(success=ok, handled=False)

s = socket.socket(); s.bind(("127.0.0.1", 0)); port = s.getsockname()[1]; s.close()
controller = Controller(Handler(), hostname="127.0.0.1", port=port, authenticator=check,
                        auth_require_tls=False)
controller.start()
print(port, flush=True)
sys.stdin.read()
controller.stop()
)";

} // namespace

class EmailTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void sendsWithAttachment();
    void wrongPasswordKeepsMessage();
    void unreachableServer();
    void plainConnectionOnlyToThisComputer();
    void settingsWindowKeepsPasswordOutOfFiles();
    void desktopMailProgramGetsTheMessage();
    void unreachableKeyringKeepsPasswordInMemory();

private:
    EmailSettings settings(int port) const;
    QList<QJsonObject> received() const;
    bool waitForMessages(int count) const;
    void assertNoPasswordInFiles() const;

    TempWorkDir m_dir;
    QProcess m_server;
    int m_port = 0;
    QString m_inbox;
    QStringList m_typedPasswords;
    int m_asked = 0;
    std::unique_ptr<ScopedScriptedPrompter> m_prompter;
};

void EmailTest::initTestCase()
{
    qputenv("BW_NO_KEYRING", "1");
    m_inbox = m_dir.filePath(QStringLiteral("inbox"));
    QDir().mkpath(m_inbox);
    m_dir.write(QStringLiteral("server.py"), serverScript);
    m_server.start(QStringLiteral("/usr/bin/python3"),
                   {m_dir.filePath(QStringLiteral("server.py")), m_inbox, User, Password});
    QVERIFY(m_server.waitForStarted());
    QVERIFY2(m_server.waitForReadyRead(20000), m_server.readAllStandardError().constData());
    m_port = m_server.readLine().trimmed().toInt();
    QVERIFY(m_port > 0);
    appFolders().progpath = m_dir.filePath(QStringLiteral("prog"));
    QDir().mkpath(appFolders().progpath);
    PasswordVault::instance().askPassword = [this](const QString &, QString *password) {
        ++m_asked;
        if (m_typedPasswords.isEmpty())
            return false;
        *password = m_typedPasswords.takeFirst();
        return true;
    };
}

void EmailTest::init()
{
    m_prompter = std::make_unique<ScopedScriptedPrompter>();
    m_typedPasswords.clear();
    m_asked = 0;
    PasswordVault::instance().remember(QString(), QString());
    for (const QString &file : QDir(m_inbox).entryList(QDir::Files))
        QFile::remove(QDir(m_inbox).filePath(file));
}

void EmailTest::cleanup()
{
    m_prompter.reset();
}

void EmailTest::cleanupTestCase()
{
    m_server.closeWriteChannel();
    if (!m_server.waitForFinished(10000))
        m_server.kill();
    appFolders() = AppFolders();
}

EmailSettings EmailTest::settings(int port) const
{
    EmailSettings s;
    s.server = QStringLiteral("127.0.0.1");
    s.port = port;
    s.security = MailSecurity::None;
    s.userName = User;
    s.senderName = QStringLiteral("Copper Room Studio");
    s.senderAddress = QStringLiteral("office@copperroom.example");
    s.signature = QStringLiteral("Copper Room, 12 Mill Lane");
    return s;
}

QList<QJsonObject> EmailTest::received() const
{
    QList<QJsonObject> out;
    QDir inbox(m_inbox);
    for (const QString &file : inbox.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(inbox.filePath(file));
        if (f.open(QIODevice::ReadOnly))
            out.append(QJsonDocument::fromJson(f.readAll()).object());
    }
    return out;
}

bool EmailTest::waitForMessages(int count) const
{
    for (int i = 0; i < 200 && received().size() < count; ++i)
        QTest::qWait(50);
    return received().size() == count;
}

void EmailTest::assertNoPasswordInFiles() const
{
    QDirIterator it(m_dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.fileName().endsWith(QLatin1String("server.py")))
            continue;
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains(Password.toUtf8()), qPrintable(file.fileName()));
    }
}

void EmailTest::sendsWithAttachment()
{
    QString error;
    QVERIFY(settings(m_port).save(&error));
    const QByteArray pdf = QByteArray("%PDF-1.4 invoice ") + QByteArray(5000, '\x7f') + QByteArray("\0\x01\x02", 3);
    m_dir.write(QStringLiteral("invoice.pdf"), pdf);
    m_typedPasswords = {Password};
    ContextScope scope;
    scope.declare(QStringLiteral("pcRecipients"), QStringLiteral("band@example.com, manager@example.com"));
    scope.declare(QStringLiteral("pcSubject"), QStringLiteral("Invoice Attached"));
    scope.declare(QStringLiteral("pcAttachment"), m_dir.filePath(QStringLiteral("invoice.pdf")));
    frmemail window;
    QVERIFY(window.edtBody->toPlainText().endsWith(QStringLiteral("-- \nCopper Room, 12 Mill Lane")));
    QCOMPARE(window.lstAttachments->count(), 1);
    QVERIFY2(window.dosend(), qPrintable(m_prompter->asked().value(0).text));
    QVERIFY(waitForMessages(1));
    const QJsonObject mail = received().at(0);
    QCOMPARE(mail.value(QStringLiteral("from")).toString(), QStringLiteral("office@copperroom.example"));
    QCOMPARE(mail.value(QStringLiteral("rcpt")).toArray(),
             QJsonArray({QStringLiteral("band@example.com"), QStringLiteral("manager@example.com")}));
    QCOMPARE(mail.value(QStringLiteral("subject")).toString(), QStringLiteral("Invoice Attached"));
    const QJsonArray files = mail.value(QStringLiteral("files")).toArray();
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("invoice.pdf"));
    QCOMPARE(files.at(0).toObject().value(QStringLiteral("sha256")).toString(),
             QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex()));
    QCOMPARE(m_prompter->notices(), QStringList{QStringLiteral("The message was sent.")});

    // The password typed once is kept for the rest of the run.
    frmemail second;
    second.txtTo->setText(QStringLiteral("band@example.com"));
    QVERIFY(second.dosend());
    QCOMPARE(m_asked, 1);
    QVERIFY(waitForMessages(2));
    assertNoPasswordInFiles();
}

void EmailTest::wrongPasswordKeepsMessage()
{
    QString error;
    QVERIFY(settings(m_port).save(&error));
    m_typedPasswords = {QStringLiteral("wrong"), Password};
    frmemail window;
    window.txtTo->setText(QStringLiteral("band@example.com"));
    window.txtSubject->setText(QStringLiteral("Mix notes"));
    QVERIFY(!window.dosend());
    QCOMPARE(m_prompter->asked().size(), 1);
    QCOMPARE(m_prompter->asked().at(0).text, QStringLiteral("The mail server refused the user name or password."));
    QCOMPARE(window.txtSubject->text(), QStringLiteral("Mix notes"));
    QCOMPARE(received().size(), 0);
    QVERIFY(window.dosend()); // asks again, now right
    QCOMPARE(m_asked, 2);
    QVERIFY(waitForMessages(1));
}

void EmailTest::unreachableServer()
{
    QString error;
    QVERIFY(settings(1).save(&error));
    m_typedPasswords = {Password};
    frmemail window;
    window.txtTo->setText(QStringLiteral("band@example.com"));
    window.txtSubject->setText(QStringLiteral("Kept"));
    QVERIFY(!window.dosend());
    QCOMPARE(m_prompter->asked().size(), 1);
    QVERIFY2(m_prompter->asked().at(0).text.startsWith(
                 QStringLiteral("The mail server 127.0.0.1 (port 1) could not be reached")),
             qPrintable(m_prompter->asked().at(0).text));
    QCOMPARE(window.txtSubject->text(), QStringLiteral("Kept"));
}

void EmailTest::plainConnectionOnlyToThisComputer()
{
    EmailSettings s = settings(m_port);
    s.server = QStringLiteral("mail.example.com");
    QString error;
    QVERIFY(s.save(&error));
    m_typedPasswords = {Password};
    frmemail window;
    window.txtTo->setText(QStringLiteral("band@example.com"));
    QVERIFY(!window.dosend());
    QVERIFY(m_prompter->asked().at(0).text.startsWith(
        QStringLiteral("A connection without encryption is allowed only to a mail server on this computer.")));
}

void EmailTest::settingsWindowKeepsPasswordOutOfFiles()
{
    QString error;
    QVERIFY(settings(m_port).save(&error));
    frmemailsettings window;
    QCOMPARE(window.txtServer->text(), QStringLiteral("127.0.0.1"));
    window.txtPassword->setText(Password);
    QVERIFY(window.dotest());
    // No keyring here: the user is told, the password lives in memory only.
    QCOMPARE(m_prompter->asked().at(0).icon, Icon::Information);
    QVERIFY(m_prompter->asked().at(0).text.startsWith(
        QStringLiteral("The password could not be kept in the desktop keyring")));
    QCOMPARE(m_prompter->asked().last().text, QStringLiteral("A test message was sent to office@copperroom.example."));
    QCOMPARE(m_asked, 0);
    QVERIFY(waitForMessages(1));
    QCOMPARE(received().at(0).value(QStringLiteral("subject")).toString(), QStringLiteral("Brindlework test message"));
    assertNoPasswordInFiles();
}

void EmailTest::desktopMailProgramGetsTheMessage()
{
    // A mail program of our own on the search path records what it was given.
    const QString bin = m_dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString record = m_dir.filePath(QStringLiteral("xdg-email.args"));
    m_dir.write(QStringLiteral("bin/xdg-email"),
                QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                    .arg(record)
                    .toUtf8());
    QFile::setPermissions(m_dir.filePath(QStringLiteral("bin/xdg-email")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ':' + path);
    m_dir.write(QStringLiteral("session.pdf"), "%PDF-1.4");
    ContextScope scope;
    scope.declare(QStringLiteral("pcRecipients"), QStringLiteral("band@example.com"));
    scope.declare(QStringLiteral("pcSubject"), QStringLiteral("Invoice Attached; $(touch x)"));
    scope.declare(QStringLiteral("pcAttachment"), m_dir.filePath(QStringLiteral("session.pdf")));
    frmemail window;
    const bool handed = window.domailprogram();
    qputenv("PATH", path);
    QVERIFY(handed);
    QTRY_VERIFY(QFile::exists(record));
    const QStringList args = QString::fromUtf8(m_dir.read(QStringLiteral("xdg-email.args"))).split(QLatin1Char('\n'),
                                                                                               Qt::SkipEmptyParts);
    QCOMPARE(args.mid(0, 3), QStringList({QStringLiteral("--utf8"), QStringLiteral("--subject"),
                                          QStringLiteral("Invoice Attached; $(touch x)")}));
    const qsizetype attach = args.indexOf(QStringLiteral("--attach"));
    QVERIFY(attach > 0);
    QCOMPARE(args.value(attach + 1), m_dir.filePath(QStringLiteral("session.pdf")));
    QCOMPARE(args.last(), QStringLiteral("band@example.com"));
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("x"))));
}

void EmailTest::unreachableKeyringKeepsPasswordInMemory()
{
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("BW_NO_KEYRING");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_dir.filePath(QStringLiteral("no-bus")).toUtf8());
    PasswordVault &vault = PasswordVault::instance();
    QString why;
    const bool stored = vault.store(QStringLiteral("studio@127.0.0.1"), Password, &why);
    QString password;
    const PasswordVault::Lookup lookup = vault.read(QStringLiteral("studio@127.0.0.1"), &password);
    qputenv("BW_NO_KEYRING", "1");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    if (stored)
        QSKIP("a desktop keyring answered on this machine");
    QVERIFY(!why.isEmpty());
    QCOMPARE(int(lookup), int(PasswordVault::Lookup::Found));
    QCOMPARE(password, Password);
    assertNoPasswordInFiles();
}

QTEST_MAIN(EmailTest)
#include "tst_email.moc"
