/*
 * Sends mail from the message and settings windows through real servers on loopback and checks
 * both what arrived and what the user was told. initTestCase starts one Python server for the
 * whole run, which writes each message as a JSON file into m_inbox. init empties the inbox and
 * clears the remembered password, and cleanup holds each message still there to strict mail rules.
 * Tests save EmailSettings before using a window, then send and wait for the JSON files. Questions
 * to the user are answered from prepared lists. Failing servers, a missing keyring and the desktop
 * hand-off get extra processes or changed environment variables.
 */
#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "framework/context/contextvalues.h"
#include "output/email/emailsettings.h"
#include "output/email/frmemail.h"
#include "output/email/frmemailsettings.h"
#include "output/email/mailmessage.h"
#include "output/email/passwordvault.h"
#include "output/writers/progressnote.h"
#include "tempworkdir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>
#include <QTest>

using namespace bw;
using namespace bw::output;
using bw::test::TempWorkDir;

namespace {

// Passed to the server on its command line and stored by settings(), so both sides agree on the
// login.
const QString User = QStringLiteral("studio");
// assertNoPasswordInFiles searches for exactly these bytes, so the text has to be one that cannot
// turn up in a file by chance.
const QString Password = QStringLiteral("Pw-7f3a9c-secret");

// A real SMTP server on loopback that accepts one user and writes each
// message it receives as JSON into a folder.
// A real SMTP server on loopback that accepts one user and writes each
// message it receives as JSON into a folder: what a lenient reader sees,
// and what Python's strict e-mail policy makes of the raw bytes.
const char *serverScript = R"(
import asyncio, hashlib, json, os, re, socket, sys, time
from email import message_from_bytes, policy
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

out = sys.argv[1]
user, password = sys.argv[2], sys.argv[3]
host = sys.argv[4] if len(sys.argv) > 4 else "127.0.0.1"

def strict_view(raw):
    msg = message_from_bytes(raw, policy=policy.strict)
    head = raw.split(b"\r\n\r\n", 1)[0].decode("ascii")
    # The header lines of the message and of each of its parts, as sent.
    heads = "\r\n".join(name + ": " + value for part in msg.walk() for name, value in part.raw_items())
    defects = {}
    for name in msg.keys():
        found = [str(d) for d in msg[name].defects]
        if found:
            defects[name] = found
    parts = []
    for part in msg.walk():
        if part.is_multipart():
            parts.append({"type": part.get_content_type()})
            continue
        data = part.get_payload(decode=True)
        parts.append({"type": part.get_content_type(), "charset": part.get_content_charset(),
                      "encoding": part.get("content-transfer-encoding"), "filename": part.get_filename(),
                      "disposition": part.get_content_disposition(),
                      "sha256": hashlib.sha256(data).hexdigest()})
    body = msg.get_body(("plain",))
    return {
        "from": [[a.display_name, a.addr_spec] for a in msg["from"].addresses],
        "to": [[a.display_name, a.addr_spec] for a in msg["to"].addresses],
        "subject": str(msg["subject"]),
        "message_id": str(msg["message-id"]),
        "has_date": msg["date"] is not None and msg["date"].datetime is not None,
        "mime_version": str(msg["mime-version"]),
        "defects": defects,
        "parts": parts,
        "body": body.get_content() if body else None,
        "longest_header_line": max(len(line) for line in heads.split("\r\n")),
        "longest_header_word": max(len(w) for w in re.split(r"\s+", heads)),
        "longest_encoded_word": max([len(w) for w in re.findall(r"=\?[^?]+\?[bBqQ]\?[^?]*\?=", heads)] or [0]),
        "bare_line_feeds": len(re.findall(rb"(?<!\r)\n", raw)),
        "eight_bit_bytes": len([b for b in raw if b > 127]),
        "encoded_line_feeds": raw.count(b"=0A"),
        "rfc2231_names": raw.count(b"filename*"),
        "head": head,
    }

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
        try:
            record["strict"] = strict_view(envelope.original_content or envelope.content)
        except Exception as e:
            record["strict_error"] = "%s: %s" % (type(e).__name__, e)
        name = os.path.join(out, "%d.json" % time.time_ns())
        with open(name + ".tmp", "w") as f:
            json.dump(record, f)
        os.rename(name + ".tmp", name)
        return "250 OK"

def check(server, session, envelope, mechanism, auth_data):
    ok = auth_data.login.decode() == user and auth_data.password.decode() == password
    return AuthResult(success=ok, handled=False)

family = socket.AF_INET6 if ":" in host else socket.AF_INET
s = socket.socket(family); s.bind((host, 0)); port = s.getsockname()[1]; s.close()
controller = Controller(Handler(), hostname=host, port=port, authenticator=check,
                        auth_require_tls=False)
controller.start()
print(port, flush=True)
sys.stdin.read()
controller.stop()
)";

// Mail servers that misbehave, one connection at a time: "silent" accepts
// and never greets, "stall" greets and then never answers, "drop" greets
// and hangs up at the first command, "refuse" greets with a refusal.
const char *troubleScript = R"(
import socket, sys, threading
mode = sys.argv[1]
server = socket.socket(); server.bind(("127.0.0.1", 0)); server.listen(8)
print(server.getsockname()[1], flush=True)
held = []
def serve():
    while True:
        conn, _ = server.accept()
        held.append(conn)
        if mode == "stall":
            conn.sendall(b"220 stall.example ESMTP\r\n")
        elif mode == "drop":
            conn.sendall(b"220 drop.example ESMTP\r\n")
            conn.recv(1024)
            conn.close()
        elif mode == "refuse":
            conn.sendall(b"554 5.3.2 refuse.example does not take mail\r\n")
            try:
                conn.recv(1024)
                conn.sendall(b"503 5.5.1 no\r\n")
            except OSError:
                pass
threading.Thread(target=serve, daemon=True).start()
sys.stdin.read()
)";

// What the real desktop mail hand-off passes on: xdg-email hands the mail
// link it built to a hook of this name when one is on the search path.
const char *mailHook = "#!/bin/sh\nprintf '%s' \"$1\" > \"$BW_MAIL_HOOK_OUT.tmp\"\nmv \"$BW_MAIL_HOOK_OUT.tmp\" \"$BW_MAIL_HOOK_OUT\"\n";

} // namespace

// The server, its port and the folder are shared by the whole run; the prompter, the typed
// passwords and the question count start afresh for each test row.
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
    void messageParsesStrictly_data();
    void messageParsesStrictly();
    void troubledServerKeepsMessage_data();
    void troubledServerKeepsMessage();
    void cancelWhileSending();
    void ipv6Server_data();
    void ipv6Server();
    void addressesChecked_data();
    void addressesChecked();
    void realDesktopHandOff();
    void timeoutsAreSettings();
    void serverNamesChecked_data();
    void serverNamesChecked();

private:
    EmailSettings settings(int port) const;
    // Writes an executable script into the test folder.
    void writeProgram(const QString &name, const QByteArray &script) const;
    // Opens the new-message window with these values and presses "Open in
    // Mail Program" with `searchPath` as the search path.
    bool handOff(const QString &searchPath, const QString &recipients, const QString &subject,
                 const QString &attachment, const QString &body = QString());
    // Starts a Python server of ours and returns its port.
    int startServer(QProcess &process, const char *script, const QStringList &arguments);
    QList<QJsonObject> received() const;
    bool waitForMessages(int count) const;
    void assertNoPasswordInFiles() const;

    // One folder for the whole run. Files of earlier tests stay in it, so a later password search
    // covers them as well.
    TempWorkDir m_dir;
    // Runs from initTestCase to cleanupTestCase. The script waits on its standard input, and
    // closing that is the signal to stop.
    QProcess m_server;
    int m_port = 0;
    QString m_inbox;
    // Answers to the password question, used from the front. An empty list means that the user
    // declines.
    QStringList m_typedPasswords;
    // Counts password questions, the declined ones included. Tests use it to tell a remembered
    // password from one asked for again.
    int m_asked = 0;
    std::unique_ptr<ScopedScriptedPrompter> m_prompter;
};

void EmailTest::initTestCase()
{
    // Keeps the vault away from the desktop keyring of the machine running the tests; passwords
    // are then held in memory.
    qputenv("BW_NO_KEYRING", "1");
    m_inbox = m_dir.filePath(QStringLiteral("inbox"));
    QDir().mkpath(m_inbox);
    m_dir.write(QStringLiteral("server.py"), serverScript);
    // No host is given as fourth argument, so the script falls back to the IPv4 loopback address.
    m_server.start(QStringLiteral("/usr/bin/python3"),
                   {m_dir.filePath(QStringLiteral("server.py")), m_inbox, User, Password});
    QVERIFY(m_server.waitForStarted());
    // The script prints its port only after the server has started, so the first output also means
    // that connections are accepted.
    QVERIFY2(m_server.waitForReadyRead(20000), m_server.readAllStandardError().constData());
    // The script lets the system pick a free port, which keeps parallel runs apart. toInt gives 0
    // for anything that is not a number, and the next check catches that.
    m_port = m_server.readLine().trimmed().toInt();
    QVERIFY(m_port > 0);
    // The program folder lies below m_dir, so whatever is written there is part of the password
    // search.
    appFolders().progpath = m_dir.filePath(QStringLiteral("prog"));
    QDir().mkpath(appFolders().progpath);
    // Takes the place of the password window. Returning false is the answer of a user who cancels,
    // and the count goes up before that is decided.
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
    // Overwrites the login an earlier test left in memory, so the question counts do not depend on
    // the order of the tests.
    PasswordVault::instance().remember(QString(), QString());
    // All files go, not just the finished .json ones, so the message counts start at zero.
    for (const QString &file : QDir(m_inbox).entryList(QDir::Files))
        QFile::remove(QDir(m_inbox).filePath(file));
}

// Runs after each test row, so a test that sends mail gets these checks without asking for them.
// With an empty inbox the loop has nothing to check.
void EmailTest::cleanup()
{
    m_prompter.reset();
    // Every message the program sent reads cleanly in the strict policy.
    for (const QJsonObject &mail : received()) {
        // The server sets this key when its strict reading raised an exception; the record then
        // has no "strict" part to look at.
        QVERIFY2(!mail.contains(QStringLiteral("strict_error")),
                 qPrintable(mail.value(QStringLiteral("strict_error")).toString()));
        const QJsonObject strict = mail.value(QStringLiteral("strict")).toObject();
        // Maps a header's name to the complaints Python's parser noted for it; headers without
        // complaints are not listed, so the object has to be empty.
        QVERIFY2(strict.value(QStringLiteral("defects")).toObject().isEmpty(),
                 QJsonDocument(strict.value(QStringLiteral("defects")).toObject()).toJson().constData());
        // Counts line feeds without a carriage return before them in the raw bytes. SMTP lines end
        // in CR LF, so there may be none.
        QCOMPARE(strict.value(QStringLiteral("bare_line_feeds")).toInt(), 0);
        // Folded at 78 characters where blanks allow; a single longer word
        // stays whole within the hard limit of 998.
        const int longestLine = strict.value(QStringLiteral("longest_header_line")).toInt();
        QVERIFY(longestLine <= 998);
        // A line of 90 characters whose longest word has 20 fails, since it could have been
        // folded. A line that holds an unbroken word of 160 passes.
        QVERIFY(longestLine <= 78 || strict.value(QStringLiteral("longest_header_word")).toInt() > 70);
        // RFC 2047 limits one encoded word to 75 characters, its markers included.
        QVERIFY2(strict.value(QStringLiteral("longest_encoded_word")).toInt() <= 75,
                 qPrintable(strict.value(QStringLiteral("head")).toString()));
        QVERIFY(strict.value(QStringLiteral("has_date")).toBool());
        QCOMPARE(strict.value(QStringLiteral("mime_version")).toString(), QStringLiteral("1.0"));
        const QString id = strict.value(QStringLiteral("message_id")).toString();
        // The id must have one at sign and no blanks or inner angle brackets, and its right side
        // has to be the domain of the sender's address in settings().
        QVERIFY2(QRegularExpression(QStringLiteral("^<[^<>@\\s]+@copperroom\\.example>$")).match(id).hasMatch(),
                 qPrintable(id));
    }
}

// Creates the parent folder first, because names such as "bin/xdg-email" contain one. The
// permissions are set after writing, when the file exists, and include the owner's execute bit.
void EmailTest::writeProgram(const QString &name, const QByteArray &script) const
{
    QDir().mkpath(QFileInfo(m_dir.filePath(name)).path());
    m_dir.write(name, script);
    QFile::setPermissions(m_dir.filePath(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The search path is swapped for the whole process while the window works and put back before
// returning, so the lookup of the mail program meets the test's own scripts.
bool EmailTest::handOff(const QString &searchPath, const QString &recipients, const QString &subject,
                        const QString &attachment, const QString &body)
{
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", searchPath.toUtf8());
    // Declared before the window is created, since the window takes its recipients, subject and
    // attachment from these names.
    ContextScope scope;
    scope.declare(QStringLiteral("pcRecipients"), recipients);
    scope.declare(QStringLiteral("pcSubject"), subject);
    scope.declare(QStringLiteral("pcAttachment"), attachment);
    frmemail window;
    // An empty body leaves the text the window starts with, which includes the signature.
    if (!body.isEmpty())
        window.edtBody->setPlainText(body);
    const bool handed = window.domailprogram();
    qputenv("PATH", path);
    return handed;
}

// Returns 0 when Python does not start, prints nothing within 20 seconds or prints something that
// is no number. Callers therefore check for a port above 0. The caller owns the process and ends
// it by closing its input.
int EmailTest::startServer(QProcess &process, const char *script, const QStringList &arguments)
{
    // The script is passed with -c and not as a file. sys.argv[1] is still the first of the given
    // arguments, so the same script works both ways.
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    if (!process.waitForStarted() || !process.waitForReadyRead(20000)) {
        qWarning("server did not start: %s", process.readAllStandardError().constData());
        return 0;
    }
    return process.readLine().trimmed().toInt();
}

void EmailTest::cleanupTestCase()
{
    // Ends the script's read of standard input, after which it stops the server by itself. It is
    // killed only if that takes more than ten seconds.
    m_server.closeWriteChannel();
    if (!m_server.waitForFinished(10000))
        m_server.kill();
    appFolders() = AppFolders();
}

// The baseline that tests change before saving. It has no encryption, which the program accepts
// for a server on this computer only, and no password, which has to come from the vault, the
// question or the settings window. The timeouts are left at their defaults.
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

// The server names its files after the time in nanoseconds, so sorting by name gives the order of
// arrival. It writes to a .tmp name and renames at the end, so a file matching *.json is complete.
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

// Looks up to 200 times with 50 ms between, about ten seconds in all, and keeps the event loop
// running. The count has to match exactly, so a surplus message that is already there also gives
// false.
bool EmailTest::waitForMessages(int count) const
{
    for (int i = 0; i < 200 && received().size() < count; ++i)
        QTest::qWait(50);
    return received().size() == count;
}

// Searches the raw bytes of the files below the test folder, captured messages included. A failing
// QVERIFY returns from this helper only, but Qt Test still marks the running test as failed.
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

// Follows one message from the context values to the server's record, then sends a second one to
// see whether the password was kept.
void EmailTest::sendsWithAttachment()
{
    QString error;
    QVERIFY(settings(m_port).save(&error));
    // Binary content of 17 + 5000 + 3 = 5020 bytes. The last part gives its length because it
    // begins with a zero byte, which would otherwise end the string.
    const QByteArray pdf = QByteArray("%PDF-1.4 invoice ") + QByteArray(5000, '\x7f') + QByteArray("\0\x01\x02", 3);
    m_dir.write(QStringLiteral("invoice.pdf"), pdf);
    // With just one answer prepared, a second question would be declined and the second send would
    // fail.
    m_typedPasswords = {Password};
    ContextScope scope;
    scope.declare(QStringLiteral("pcRecipients"), QStringLiteral("band@example.com, manager@example.com"));
    scope.declare(QStringLiteral("pcSubject"), QStringLiteral("Invoice Attached"));
    scope.declare(QStringLiteral("pcAttachment"), m_dir.filePath(QStringLiteral("invoice.pdf")));
    frmemail window;
    // The signature follows the usual "-- " separator line, whose trailing blank is part of the
    // convention.
    QVERIFY(window.edtBody->toPlainText().endsWith(QStringLiteral("-- \nCopper Room, 12 Mill Lane")));
    QCOMPARE(window.lstAttachments->count(), 1);
    QVERIFY2(window.dosend(), qPrintable(m_prompter->asked().value(0).text));
    QVERIFY(waitForMessages(1));
    const QJsonObject mail = received().at(0);
    QCOMPARE(mail.value(QStringLiteral("from")).toString(), QStringLiteral("office@copperroom.example"));
    // These are the envelope's recipients: the comma-separated text has to become one entry per
    // address.
    QCOMPARE(mail.value(QStringLiteral("rcpt")).toArray(),
             QJsonArray({QStringLiteral("band@example.com"), QStringLiteral("manager@example.com")}));
    QCOMPARE(mail.value(QStringLiteral("subject")).toString(), QStringLiteral("Invoice Attached"));
    const QJsonArray files = mail.value(QStringLiteral("files")).toArray();
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("invoice.pdf"));
    // Comparing hashes of the decoded attachment shows that encoding and transfer left each byte
    // as it was.
    QCOMPARE(files.at(0).toObject().value(QStringLiteral("sha256")).toString(),
             QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex()));
    QCOMPARE(m_prompter->notices(), QStringList{QStringLiteral("The message was sent.")});

    // The password typed once is kept for the rest of the run.
    frmemail second;
    second.txtTo->setText(QStringLiteral("band@example.com"));
    QVERIFY(second.dosend());
    QCOMPARE(m_asked, 1);
    // The inbox is emptied between tests and not within one, so the first message counts too.
    QVERIFY(waitForMessages(2));
    assertNoPasswordInFiles();
}

void EmailTest::wrongPasswordKeepsMessage()
{
    QString error;
    QVERIFY(settings(m_port).save(&error));
    // The first send takes the wrong answer and the second send the right one.
    m_typedPasswords = {QStringLiteral("wrong"), Password};
    frmemail window;
    window.txtTo->setText(QStringLiteral("band@example.com"));
    window.txtSubject->setText(QStringLiteral("Mix notes"));
    QVERIFY(!window.dosend());
    QCOMPARE(m_prompter->asked().size(), 1);
    QCOMPARE(m_prompter->asked().at(0).text, QStringLiteral("The mail server refused the user name or password."));
    QCOMPARE(window.txtSubject->text(), QStringLiteral("Mix notes"));
    // No waiting is needed for this zero: dosend has already returned with the server's refusal of
    // the login.
    QCOMPARE(received().size(), 0);
    // A refused password must not be remembered. If it were, this send would reuse it without
    // asking and fail again, and the count below would be 1.
    QVERIFY(window.dosend()); // asks again, now right
    QCOMPARE(m_asked, 2);
    QVERIFY(waitForMessages(1));
}

void EmailTest::unreachableServer()
{
    QString error;
    // Port 1 is expected to have no listener, so the connection itself fails. The prompt has to
    // name both the host and the port that were tried.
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

// Apart from the server's name these settings match those that work in other tests, so the refusal
// comes from combining no encryption with a server that is not on this computer.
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
    // Shows that the window starts from the saved settings and not from defaults.
    QCOMPARE(window.txtServer->text(), QStringLiteral("127.0.0.1"));
    window.txtPassword->setText(Password);
    // The test message goes to the sender's own address, as the prompt checked below says, and
    // passes through the same server as other mail.
    QVERIFY(window.dotest());
    // No keyring here: the user is told, the password lives in memory only.
    QCOMPARE(m_prompter->asked().at(0).icon, Icon::Information);
    QVERIFY(m_prompter->asked().at(0).text.startsWith(
        QStringLiteral("The password could not be kept in the desktop keyring")));
    QCOMPARE(m_prompter->asked().last().text, QStringLiteral("A test message was sent to office@copperroom.example."));
    // The password typed into the window is used directly, so the separate question must not
    // appear.
    QCOMPARE(m_asked, 0);
    QVERIFY(waitForMessages(1));
    QCOMPARE(received().at(0).value(QStringLiteral("subject")).toString(), QStringLiteral("Brindlework test message"));
    assertNoPasswordInFiles();
}

void EmailTest::desktopMailProgramGetsTheMessage()
{
    // A mail program of our own on the search path records what it was given.
    const QString record = m_dir.filePath(QStringLiteral("xdg-email.args"));
    // Writes each argument on a line of its own, which keeps a subject with blanks in one piece.
    // The move at the end means that the waiting test cannot read a half-written file. arg() fills
    // in each %1 and leaves the %s for the shell's printf.
    writeProgram(QStringLiteral("bin/xdg-email"),
                 QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                     .arg(record)
                     .toUtf8());
    m_dir.write(QStringLiteral("session.pdf"), "%PDF-1.4");
    // The test's folder comes first so that its xdg-email is found before an installed one. The
    // former path stays behind it because the script needs mv.
    const bool handed = handOff(m_dir.filePath(QStringLiteral("bin")) + QLatin1Char(':') + QString::fromUtf8(qgetenv("PATH")),
                                QStringLiteral("band@example.com"), QStringLiteral("Invoice Attached; $(touch x)"),
                                m_dir.filePath(QStringLiteral("session.pdf")));
    QVERIFY(handed);
    // The mail program runs as a separate process and may still be writing when handOff returns,
    // so the check is repeated until the file is there.
    QTRY_VERIFY(QFile::exists(record));
    const QStringList args = QString::fromUtf8(m_dir.read(QStringLiteral("xdg-email.args"))).split(QLatin1Char('\n'),
                                                                                               Qt::SkipEmptyParts);
    // The shell characters in the subject have to arrive unchanged as one argument. Had a shell
    // read them, touch would have made the file "x", whose absence is checked at the end.
    QCOMPARE(args.mid(0, 5), QStringList({QStringLiteral("--utf8"), QStringLiteral("--to"),
                                          QStringLiteral("band@example.com"), QStringLiteral("--subject"),
                                          QStringLiteral("Invoice Attached; $(touch x)")}));
    // The position of --attach is left open, since the arguments before it depend on the message
    // body; the path has to follow it directly.
    const qsizetype attach = args.indexOf(QStringLiteral("--attach"));
    QVERIFY(attach > 0);
    QCOMPARE(args.value(attach + 1), m_dir.filePath(QStringLiteral("session.pdf")));
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("x"))));
}

// Lets the vault try a keyring it cannot reach. store() has to report failure with a reason, and
// read() must still find the password in memory.
void EmailTest::unreachableKeyringKeepsPasswordInMemory()
{
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("BW_NO_KEYRING");
    // Points the session bus at a socket that does not exist, so a lookup through this address
    // fails.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_dir.filePath(QStringLiteral("no-bus")).toUtf8());
    PasswordVault &vault = PasswordVault::instance();
    QString why;
    const bool stored = vault.store(QStringLiteral("studio@127.0.0.1"), Password, &why);
    QString password;
    const PasswordVault::Lookup lookup = vault.read(QStringLiteral("studio@127.0.0.1"), &password);
    // Both variables are set back before the first check, because a skip or a failure leaves the
    // function at once.
    qputenv("BW_NO_KEYRING", "1");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    // Some machines reach a keyring in spite of the changed address, and the case under test then
    // does not occur.
    if (stored)
        QSKIP("a desktop keyring answered on this machine");
    QVERIFY(!why.isEmpty());
    QCOMPARE(int(lookup), int(PasswordVault::Lookup::Found));
    QCOMPARE(password, Password);
    assertNoPasswordInFiles();
}

// Each row strains another part of the header writing: quoting of names, folding at blanks,
// splitting of encoded words and encoding of file names. The "plain" row shows that ordinary text
// comes through the same path unchanged.
void EmailTest::messageParsesStrictly_data()
{
    QTest::addColumn<QString>("senderName");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("fileName");
    // An unquoted comma in the sender's name would split it into two addresses. The subject has
    // blanks to fold at, but its scripts outside ASCII need encoded words.
    QTest::newRow("comma in the name, long subject in three scripts")
        << QStringLiteral("Brindle Sound Rooms, Ltd.")
        << QStringLiteral("Invoice for the Dvořák Quartet recordings of March: tracking, overdubs, mixing and "
                          "mastering of “Ярослав” and 日本語 tracks, with the sessions of 12 and 13 March")
        << QStringLiteral("Rechnung für Dvořák – März.pdf");
    // 160 characters without a blank offer no place to fold, and the name combines quotation
    // marks, brackets and Cyrillic letters.
    QTest::newRow("name outside ASCII, subject without blanks")
        << QStringLiteral("Studio \"Ярослав\" (Praha)") << QString(QLatin1Char('x')).repeated(160)
        << QStringLiteral("日本語の請求書.pdf");
    // 9 characters repeated 12 times are 108 characters, or 324 bytes in UTF-8. That cannot fit
    // into one encoded word of at most 75 characters, so the writer has to split it.
    QTest::newRow("subject without blanks outside ASCII")
        << QStringLiteral("Copper Room") << QStringLiteral("請求書と録音の日程").repeated(12) << QStringLiteral("a.pdf");
    // Here the comma stands in a name that has to be encoded as well, so quoting alone is not
    // enough.
    QTest::newRow("comma in a name outside ASCII")
        << QStringLiteral("Dvořák & Söhne, Ltd.") << QStringLiteral("Ярослав") << QStringLiteral("b.pdf");
    QTest::newRow("plain") << QStringLiteral("Copper Room") << QStringLiteral("Invoice Attached")
                           << QStringLiteral("invoice 2026-03.pdf");
}

// Sends one message and compares the strict reading of it, part by part, with what was put in. The
// subject, the names, the body and the attachment must all come back exactly.
void EmailTest::messageParsesStrictly()
{
    QFETCH(QString, senderName);
    QFETCH(QString, subject);
    QFETCH(QString, fileName);
    QString error;
    EmailSettings s = settings(m_port);
    s.senderName = senderName;
    QVERIFY(s.save(&error));
    QByteArray pdf("%PDF-1.4\n");
    // 7 and 256 have no common factor, so each run of 256 steps yields each byte value once: 0, 7,
    // 14 and so on. 4096 steps repeat that 16 times, with zero bytes, line breaks and high bytes
    // among them.
    for (int i = 0; i < 4096; ++i)
        pdf += char(i * 7 % 256);
    const QString name = fileName;
    m_dir.write(name, pdf);
    m_typedPasswords = {Password};
    // Holds lines that mail transport is known to alter: one starting with a dot, which SMTP has
    // to double and undo, one starting with "From ", one too long for a single encoded line, and a
    // letter outside ASCII.
    const QString body = QStringLiteral("Dear Jaroslav,\n\nplease find the invoice attached.\n"
                                        ".a line that starts with a dot\nFrom the studio, with a line of more than "
                                        "seventy-six characters that must be wrapped by the transfer encoding "
                                        "without changing it: Ž\n\n-- \nCopper Room");
    ContextScope scope;
    // Separated by a semicolon here and by a comma in sendsWithAttachment; both have to give two
    // recipients.
    scope.declare(QStringLiteral("pcRecipients"), QStringLiteral("band@example.com; manager@example.com"));
    scope.declare(QStringLiteral("pcSubject"), subject);
    scope.declare(QStringLiteral("pcAttachment"), m_dir.filePath(name));
    frmemail window;
    window.edtBody->setPlainText(body);
    QVERIFY2(window.dosend(), qPrintable(m_prompter->asked().value(0).text));
    QVERIFY(waitForMessages(1));
    const QJsonObject mail = received().at(0);
    QVERIFY2(!mail.contains(QStringLiteral("strict_error")),
             qPrintable(mail.value(QStringLiteral("strict_error")).toString()));
    const QJsonObject strict = mail.value(QStringLiteral("strict")).toObject();
    // The sender is one address, whatever its name holds.
    QCOMPARE(strict.value(QStringLiteral("from")).toArray(),
             QJsonArray({QJsonArray({senderName, QStringLiteral("office@copperroom.example")})}));
    // Each entry is a pair of display name and address. The names are empty because bare addresses
    // were typed.
    QCOMPARE(strict.value(QStringLiteral("to")).toArray(),
             QJsonArray({QJsonArray({QString(), QStringLiteral("band@example.com")}),
                         QJsonArray({QString(), QStringLiteral("manager@example.com")})}));
    QCOMPARE(strict.value(QStringLiteral("subject")).toString(), subject);
    // The attachment's name after RFC 2231, nothing raw 8-bit, line breaks
    // as line breaks.
    if (fileName.contains(QRegularExpression(QStringLiteral("[^\\x20-\\x7e]"))))
        QVERIFY(strict.value(QStringLiteral("rfc2231_names")).toInt() >= 1);
    // Counts bytes above 127 in the whole message, so headers and body both have to be encoded
    // down to ASCII.
    QCOMPARE(strict.value(QStringLiteral("eight_bit_bytes")).toInt(), 0);
    // "=0A" is a line feed in quoted-printable form. It would mean that a line end was encoded as
    // data instead of being sent as a line break.
    QCOMPARE(strict.value(QStringLiteral("encoded_line_feeds")).toInt(), 0);
    const QJsonArray parts = strict.value(QStringLiteral("parts")).toArray();
    // The walk over the message counts the enclosing multipart as well, so one text and one
    // attachment make three parts.
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts.at(0).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("multipart/mixed"));
    const QJsonObject text = parts.at(1).toObject();
    QCOMPARE(text.value(QStringLiteral("type")).toString(), QStringLiteral("text/plain"));
    QCOMPARE(text.value(QStringLiteral("charset")).toString(), QStringLiteral("utf-8"));
    // On the wire every line ends in CR LF; read back, the lines are the typed ones.
    QString readBody = strict.value(QStringLiteral("body")).toString();
    QVERIFY(!readBody.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    readBody.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QCOMPARE(readBody, body);
    const QJsonObject file = parts.at(2).toObject();
    QCOMPARE(file.value(QStringLiteral("type")).toString(), QStringLiteral("application/pdf"));
    QCOMPARE(file.value(QStringLiteral("disposition")).toString(), QStringLiteral("attachment"));
    QCOMPARE(file.value(QStringLiteral("encoding")).toString(), QStringLiteral("base64"));
    QCOMPARE(file.value(QStringLiteral("filename")).toString(), name);
    QCOMPARE(file.value(QStringLiteral("sha256")).toString(),
             QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex()));
    QCOMPARE(mail.value(QStringLiteral("rcpt")).toArray(),
             QJsonArray({QStringLiteral("band@example.com"), QStringLiteral("manager@example.com")}));
}

// The mode is the argument of the trouble script, except for "closed", which the test handles
// itself. Each expected text is a fragment that tells one kind of failure from another; for a
// refusal it is the server's own reply code.
void EmailTest::troubledServerKeepsMessage_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("never greets") << QStringLiteral("silent") << QStringLiteral("did not answer in time");
    QTest::newRow("stops answering") << QStringLiteral("stall") << QStringLiteral("did not answer in time");
    QTest::newRow("drops the connection") << QStringLiteral("drop") << QStringLiteral("ended the connection");
    QTest::newRow("refuses") << QStringLiteral("refuse") << QStringLiteral("554");
    QTest::newRow("nobody listening") << QStringLiteral("closed") << QStringLiteral("could not be reached");
}

// Whatever goes wrong at the server, there has to be one prompt, the text and attachment have to
// stay in the window, and the progress note has to be gone.
void EmailTest::troubledServerKeepsMessage()
{
    QFETCH(QString, mode);
    QFETCH(QString, expected);
    QProcess trouble;
    int port = 0;
    if (mode == QLatin1String("closed")) {
        // A port that was just free and has nothing behind it.
        port = startServer(trouble, troubleScript, {QStringLiteral("stall")});
        // The process was started just to learn a port number. It has to be finished before the
        // send, or its listening socket would still take the connection.
        trouble.closeWriteChannel();
        QVERIFY(trouble.waitForFinished(10000));
    } else {
        port = startServer(trouble, troubleScript, {mode});
    }
    QVERIFY(port > 0);
    EmailSettings s = settings(port);
    // Without a user name there is no login, so no password question can mix with the failure
    // being tested.
    s.userName.clear();
    // Short limits in seconds keep the two rows that wait for an answer quick; a fresh settings
    // window shows 10 and 20.
    s.connectTimeout = 2;
    s.idleTimeout = 2;
    QString error;
    QVERIFY(s.save(&error));
    m_dir.write(QStringLiteral("kept.pdf"), "%PDF-1.4 kept");
    ContextScope scope;
    scope.declare(QStringLiteral("pcAttachment"), m_dir.filePath(QStringLiteral("kept.pdf")));
    frmemail window;
    window.txtTo->setText(QStringLiteral("band@example.com"));
    window.txtSubject->setText(QStringLiteral("Kept"));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!window.dosend());
    // The bound lies below the default idle limit of 20 seconds, so a send that ignored the
    // shorter setting and waited that long would fail here.
    QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(m_prompter->asked().size(), 1);
    const QString text = m_prompter->asked().at(0).text;
    QVERIFY2(text.contains(expected), qPrintable(text));
    // In the "refuse" row the server did answer, so the prompt is only required to contain the
    // reply code.
    if (mode != QLatin1String("refuse"))
        QVERIFY2(text.startsWith(QStringLiteral("The mail server 127.0.0.1 (port %1)").arg(port)), qPrintable(text));
    QCOMPARE(m_prompter->asked().at(0).title, QStringLiteral("E-mail Not Sent"));
    QCOMPARE(window.txtSubject->text(), QStringLiteral("Kept"));
    QCOMPARE(window.lstAttachments->count(), 1);
    // The window must not have been accepted, since acceptance would mean that the message had
    // gone out.
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QVERIFY(!ProgressNote::current());
    // In the "closed" row the process has ended already and needs no stopping.
    if (trouble.state() != QProcess::NotRunning) {
        trouble.closeWriteChannel();
        if (!trouble.waitForFinished(5000))
            trouble.kill();
    }
}

void EmailTest::cancelWhileSending()
{
    QProcess trouble;
    const int port = startServer(trouble, troubleScript, {QStringLiteral("stall")});
    QVERIFY(port > 0);
    EmailSettings s = settings(port);
    s.userName.clear();
    // The silent server would hold the send for up to a minute, so ending within the ten seconds
    // checked below can only come from Cancel.
    s.idleTimeout = 60;
    QString error;
    QVERIFY(s.save(&error));
    frmemail window;
    window.txtTo->setText(QStringLiteral("band@example.com"));
    window.txtSubject->setText(QStringLiteral("Kept after Cancel"));
    bool noteShown = false;
    // Set up before dosend because that call does not return until the sending has ended; the
    // timer fires inside it. The locals captured by reference are therefore still alive when the
    // lambda runs.
    QTimer::singleShot(700, [&] {
        QProgressDialog *note = ProgressNote::current();
        noteShown = note && note->isVisible() && note->isModal();
        // Clicks the dialog's button as a user would. If no note is up, nothing is clicked and the
        // check of noteShown fails after the send ends.
        if (note)
            if (auto *cancel = note->findChild<QPushButton *>())
                cancel->click();
    });
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!window.dosend());
    QVERIFY(noteShown);
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    // A cancelled send is the user's own choice, so it is reported as a notice and not as a prompt
    // that has to be answered.
    QVERIFY(m_prompter->asked().isEmpty());
    QCOMPARE(m_prompter->notices(), QStringList{QStringLiteral("Sending was cancelled; the message was not sent.")});
    QCOMPARE(window.txtSubject->text(), QStringLiteral("Kept after Cancel"));
    trouble.closeWriteChannel();
    if (!trouble.waitForFinished(5000))
        trouble.kill();
}

// Both ways of writing the address have to reach the same server.
void EmailTest::ipv6Server_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("bare") << QStringLiteral("::1");
    QTest::newRow("bracketed") << QStringLiteral("[::1]");
}

void EmailTest::ipv6Server()
{
    QFETCH(QString, server);
    QProcess six;
    // The colon in the fourth argument makes the script open an IPv6 socket. It writes to the same
    // inbox as the main server, so waitForMessages and the checks in cleanup work unchanged.
    const int port = startServer(six, serverScript, {m_inbox, User, Password, QStringLiteral("::1")});
    QVERIFY(port > 0);
    EmailSettings s = settings(port);
    s.server = server;
    QString error;
    QVERIFY(s.save(&error));
    m_typedPasswords = {Password};
    frmemail window;
    window.txtTo->setText(QStringLiteral("band@example.com"));
    window.txtSubject->setText(QStringLiteral("Over IPv6"));
    QVERIFY2(window.dosend(), qPrintable(m_prompter->asked().value(0).text));
    QVERIFY(waitForMessages(1));
    QCOMPARE(received().at(0).value(QStringLiteral("subject")).toString(), QStringLiteral("Over IPv6"));
    six.closeWriteChannel();
    if (!six.waitForFinished(10000))
        six.kill();
}

// The refused rows are mostly texts that mean something else further on: a mail link field, a
// command line option, a second header or a second address.
void EmailTest::addressesChecked_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << QStringLiteral("band@example.com") << true;
    QTest::newRow("dots plus and subdomain") << QStringLiteral("first.last+mix@mail.studio.co.uk") << true;
    QTest::newRow("apostrophe") << QStringLiteral("o'brien@example.ie") << true;
    QTest::newRow("digits in host") << QStringLiteral("a1@mx-2.example99.net") << true;
    // Put into a mail link as it stands, the part after the question mark would read as a field
    // that attaches a file.
    QTest::newRow("link query") << QStringLiteral("x@y.z?attach=/etc/passwd") << false;
    // A program that gets this as an argument could take it for an option, because it starts with
    // a dash.
    QTest::newRow("leading dash") << QStringLiteral("-h@x.y") << false;
    QTest::newRow("option with value") << QStringLiteral("--attach=/etc/passwd@x.y") << false;
    QTest::newRow("mail link") << QStringLiteral("mailto:x@y.z") << false;
    QTest::newRow("percent escape") << QStringLiteral("x%3Fattach@y.z") << false;
    QTest::newRow("slash") << QStringLiteral("x/y@y.z") << false;
    QTest::newRow("blank") << QStringLiteral("a b@c.de") << false;
    QTest::newRow("quoted") << QStringLiteral("\"a\"@c.de") << false;
    QTest::newRow("angle brackets") << QStringLiteral("<a@c.de>") << false;
    // Written into a header, the part after the line break would become a header line of its own.
    QTest::newRow("line break") << QStringLiteral("a@c.de\nBcc: x@y.z") << false;
    QTest::newRow("two at signs") << QStringLiteral("a@b@c.de") << false;
    QTest::newRow("no host dot") << QStringLiteral("a@localhost") << false;
    QTest::newRow("double dot") << QStringLiteral("a..b@c.de") << false;
    QTest::newRow("leading dot") << QStringLiteral(".a@c.de") << false;
    QTest::newRow("host label dash") << QStringLiteral("a@-c.de") << false;
    QTest::newRow("empty local part") << QStringLiteral("@c.de") << false;
    // 65 characters are one more than the 64 that SMTP allows before the at sign.
    QTest::newRow("too long local part") << QString(QLatin1Char('a')).repeated(65) + QStringLiteral("@c.de") << false;
}

void EmailTest::addressesChecked()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(isMailAddress(address), valid);
    // Accepted addresses are checked by the function alone; the windows are tried with refused
    // ones.
    if (valid)
        return;
    // Neither the SMTP path nor the desktop hand-off lets it through.
    QString error;
    QVERIFY(settings(m_port).save(&error));
    frmemail window;
    window.txtTo->setText(address);
    window.txtSubject->setText(QStringLiteral("Kept"));
    QVERIFY(!window.dosend());
    QVERIFY(!window.domailprogram());
    // One prompt for each of the two ways out; both have to end in the same sentence.
    QCOMPARE(m_prompter->asked().size(), 2);
    for (const Message &m : m_prompter->asked())
        QVERIFY2(m.text.endsWith(QStringLiteral("is not an e-mail address.")), qPrintable(m.text));
    QCOMPARE(window.txtSubject->text(), QStringLiteral("Kept"));
    QCOMPARE(received().size(), 0);
}

void EmailTest::realDesktopHandOff()
{
    // Looks in /usr/bin alone, so that a script an earlier test wrote cannot be mistaken for the
    // installed program.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"), {QStringLiteral("/usr/bin")});
    if (program.isEmpty())
        QSKIP("xdg-email is not installed (scripts/install-deps.sh --tests installs xdg-utils)");
    writeProgram(QStringLiteral("hookbin/xdg-email-hook.sh"), mailHook);
    const QString record = m_dir.filePath(QStringLiteral("mailto.txt"));
    // The hook script reads its output path from this variable, which it inherits through
    // xdg-email.
    qputenv("BW_MAIL_HOOK_OUT", record.toUtf8());
    m_dir.write(QStringLiteral("session list.pdf"), "%PDF-1.4");
    // The search path is cut down to the hook's folder and the system folders, so the hook is
    // found and the installed xdg-email does the work.
    const bool handed = handOff(m_dir.filePath(QStringLiteral("hookbin")) + QStringLiteral(":/usr/bin:/bin"),
                                QStringLiteral("band@example.com, manager@example.com"),
                                QStringLiteral("-h Invoice; $(touch x) & more?attach=/etc/passwd"),
                                m_dir.filePath(QStringLiteral("session list.pdf")), QStringLiteral("--help\nLine two"));
    QVERIFY(handed);
    // Several processes run in turn before the hook writes its file, hence the longer limit of ten
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    // Strict mode makes the link invalid if a character was left unencoded, where the tolerant
    // mode would quietly repair it.
    const QUrl link(QString::fromUtf8(m_dir.read(QStringLiteral("mailto.txt"))), QUrl::StrictMode);
    QVERIFY2(link.isValid(), qPrintable(link.errorString()));
    QCOMPARE(link.scheme(), QStringLiteral("mailto"));
    const QUrlQuery query(link);
    // Each recipient has to be a "to" field of its own and not one field with a comma in it.
    QCOMPARE(query.allQueryItemValues(QStringLiteral("to"), QUrl::FullyDecoded),
             QStringList({QStringLiteral("band@example.com"), QStringLiteral("manager@example.com")}));
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("-h Invoice; $(touch x) & more?attach=/etc/passwd"));
    // Mail links carry line breaks as CR LF.
    QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), QStringLiteral("--help\r\nLine two"));
    // The list must hold one entry. The subject contains "attach=" too, and with its "&" or "?"
    // left unencoded it could have added a second attachment.
    QCOMPARE(query.allQueryItemValues(QStringLiteral("attach"), QUrl::FullyDecoded),
             QStringList{m_dir.filePath(QStringLiteral("session list.pdf"))});
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("x"))));
}

void EmailTest::timeoutsAreSettings()
{
    QString error;
    QVERIFY(settings(m_port).save(&error));
    {
        frmemailsettings window;
        // settings() does not set the timeouts, so these are the defaults after a save and a load.
        QCOMPARE(window.spnConnectTimeout->value(), 10);
        QCOMPARE(window.spnIdleTimeout->value(), 20);
        window.spnConnectTimeout->setValue(4);
        window.spnIdleTimeout->setValue(7);
        QVERIFY(window.dosave());
    }
    // Loads from storage, so the values must have been written by dosave and not merely kept by
    // the window, which is gone by now.
    const EmailSettings s = EmailSettings::load();
    QCOMPARE(s.connectTimeout, 4);
    QCOMPARE(s.idleTimeout, 7);
    frmemailsettings again;
    QCOMPARE(again.spnConnectTimeout->value(), 4);
    QCOMPARE(again.spnIdleTimeout->value(), 7);
}

// An empty urlHost marks a name that is refused. IPv6 addresses get brackets whether or not they
// were typed, since the colons would otherwise run into the port in a URL.
void EmailTest::serverNamesChecked_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("urlHost");
    QTest::addColumn<bool>("loopback");
    QTest::newRow("name") << QStringLiteral("smtp.example.com") << QStringLiteral("smtp.example.com") << false;
    QTest::newRow("localhost") << QStringLiteral("localhost") << QStringLiteral("localhost") << true;
    QTest::newRow("IPv4") << QStringLiteral("127.0.0.1") << QStringLiteral("127.0.0.1") << true;
    QTest::newRow("IPv6 loopback") << QStringLiteral("::1") << QStringLiteral("[::1]") << true;
    QTest::newRow("IPv6 loopback in brackets") << QStringLiteral("[::1]") << QStringLiteral("[::1]") << true;
    // The long spelling is kept as typed in the URL but still has to be recognised as loopback, so
    // comparing with the short spelling is not enough.
    QTest::newRow("IPv6 loopback in full") << QStringLiteral("0:0:0:0:0:0:0:1") << QStringLiteral("[0:0:0:0:0:0:0:1]")
                                            << true;
    QTest::newRow("IPv6") << QStringLiteral("2001:db8::25") << QStringLiteral("[2001:db8::25]") << false;
    // The percent sign before the zone has to be escaped as %25, because a bare one starts an
    // escape in a URL.
    QTest::newRow("IPv6 with a zone") << QStringLiteral("fe80::1%eth0") << QStringLiteral("[fe80::1%25eth0]") << false;
    QTest::newRow("path") << QStringLiteral("mail.example.com/x") << QString() << false;
    QTest::newRow("user part") << QStringLiteral("evil@mail.example.com") << QString() << false;
    QTest::newRow("blank") << QStringLiteral("mail example.com") << QString() << false;
    QTest::newRow("query") << QStringLiteral("mail.example.com?x") << QString() << false;
}

void EmailTest::serverNamesChecked()
{
    QFETCH(QString, server);
    QFETCH(QString, urlHost);
    QFETCH(bool, loopback);
    // The helpers are called on the settings object directly; nothing is saved at this point.
    EmailSettings s = settings(m_port);
    s.server = server;
    QCOMPARE(s.urlHost(), urlHost);
    QCOMPARE(s.isLoopbackServer(), loopback);
    // Usable names are done here. The refused ones go on to the settings window, which must not
    // save them.
    if (!urlHost.isEmpty())
        return;
    frmemailsettings window;
    window.txtServer->setText(server);
    QVERIFY(!window.dosave());
    QCOMPARE(m_prompter->asked().size(), 1);
    // The prompt repeats the text as it was typed, so the user can see which entry is meant.
    QCOMPARE(m_prompter->asked().at(0).text,
             QStringLiteral("\"%1\" is not the name or address of a mail server.").arg(server));
}

QTEST_MAIN(EmailTest)
#include "tst_email.moc"
