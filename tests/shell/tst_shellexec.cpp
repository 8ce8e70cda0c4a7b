/*
 * Tests shellexec, which passes a file or address to the desktop and returns a number: above 32
 * means handed over, 32 or less means refused with a notice. Before a test runs, init() points the
 * URL schemes used here at m_opener, which records the URLs instead of opening them, and a
 * ScopedScriptedPrompter collects the notices. A test then compares the returned number, the
 * recorded URLs and the notices. The handlers and appFolders() are process-wide, so cleanup() puts
 * them back after every test row.
 */
#include "framework/shellopen/shellexec.h"

#include "data/core/appfolders.h"
#include "data/core/prompt.h"

#include "tempworkdir.h"
#include "urlcatcher.h"

#include <QDesktopServices>
#include <QtTest>

using namespace bw;
using bw::test::TempWorkDir;

class tst_shellexec : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void results_data();
    void results();
    void handedToTheDesktop_data();
    void handedToTheDesktop();
    void relativeFileFromTempFolder();
    void otherSchemesRefused_data();
    void otherSchemesRefused();
    void notices_data();
    void notices();
    void bareWebAddress_data();
    void bareWebAddress();
    void fileNamedLikeWebAddress();
    void programsNeverStarted_data();
    void programsNeverStarted();
    void documentWithExecuteBitOpens();

private:
    // Shared by all tests and emptied in init(), so a recorded URL belongs to the current row.
    test::UrlCatcher m_opener;
};

void tst_shellexec::init()
{
    m_opener.opened.clear();
    // Schemes that must be refused are registered too: if shellexec let one through, it would show
    // up in m_opener and fail the test instead of reaching the real desktop.
    for (const char *scheme : {"http", "https", "mailto", "file", "javascript", "smb", "ftp", "data", "bwnothing"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_opener, "open");
}

void tst_shellexec::cleanup()
{
    // Has to name the same schemes as init(); a handler left registered would go on pointing at
    // m_opener.
    for (const char *scheme : {"http", "https", "mailto", "file", "javascript", "smb", "ftp", "data", "bwnothing"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    // Some tests set temppath to a folder that is gone when they end.
    appFolders() = AppFolders{};
}

void tst_shellexec::results_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("notice");
    QTest::newRow("missing file") << "/no/such/file.pdf" << "" << 2 << "Invalid path or file name...";
    // A file address is checked for existence like a plain path and gives the same code 2.
    QTest::newRow("missing file url") << "file:///no/such/file.pdf" << "Open" << 2 << "Invalid path or file name...";
    // Blanks alone count as no target and are reported like a missing file.
    QTest::newRow("empty target") << "  " << "" << 2 << "Invalid path or file name...";
    // The address itself would be accepted; the action "print" is what leads to 31.
    QTest::newRow("unknown action") << "https://example.org" << "print" << 31
                                    << "Invalid action, or no application associated with the specified file...";
    // init() has registered a handler for this scheme and it records nothing, so the 31 comes from
    // shellexec's own choice of schemes and not from a failed attempt to open.
    QTest::newRow("no program for the scheme") << "bwnothing:abc" << "" << 31
                                               << "Invalid action, or no application associated with the specified file...";
}

void tst_shellexec::results()
{
    QFETCH(QString, target);
    QFETCH(QString, action);
    QFETCH(int, result);
    QFETCH(QString, notice);
    ScopedScriptedPrompter prompter;
    QCOMPARE(shellexec(target, action), result);
    // Exactly one notice is expected, and no message box that would wait for an answer.
    QCOMPARE(prompter.notices(), QStringList{notice});
    QVERIFY(prompter.asked().isEmpty());
    QVERIFY(m_opener.opened.isEmpty());
}

void tst_shellexec::handedToTheDesktop_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("action");
    QTest::newRow("web address, empty action") << "https://example.org/a?b=c" << "";
    QTest::newRow("mail link") << "mailto:support@example.org?subject=Hello" << "Open";
    QTest::newRow("action in other case") << "https://example.org/x" << "OPEN";
    QTest::newRow("plain web address") << "http://example.org/studio" << "";
    QTest::newRow("scheme in other case") << "HTTPS://example.org/y" << "";
}

void tst_shellexec::handedToTheDesktop()
{
    QFETCH(QString, target);
    QFETCH(QString, action);
    ScopedScriptedPrompter prompter;
    QVERIFY(shellexec(target, action) > 32);
    QCOMPARE(m_opener.opened, QList<QUrl>{QUrl(target)});
    QVERIFY(prompter.notices().isEmpty());
}

void tst_shellexec::relativeFileFromTempFolder()
{
    TempWorkDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("temp")));
    dir.write(QStringLiteral("temp/invoice 12.pdf"), "%PDF");
    // The document lies in temp, one level below the work folder, so finding it by its bare name
    // shows that relative names are looked up under temppath.
    appFolders().temppath = dir.filePath(QStringLiteral("temp"));
    ScopedScriptedPrompter prompter;
    QVERIFY(shellexec(QStringLiteral("invoice 12.pdf")) > 32);
    QCOMPARE(m_opener.opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("temp/invoice 12.pdf")))});
    QVERIFY(prompter.notices().isEmpty());
}

void tst_shellexec::otherSchemesRefused_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("script") << "javascript:alert(document.cookie)";
    // Leading blanks and mixed case must not hide the scheme from the check.
    QTest::newRow("script in other case") << "  JavaScript:alert(1)";
    QTest::newRow("network share") << "smb://server/share/invoice.pdf";
    QTest::newRow("file on another host") << "file://server/share/invoice.pdf";
    QTest::newRow("ftp") << "ftp://example.org/file.pdf";
    QTest::newRow("inline document") << "data:text/html,<script>alert(1)</script>";
}

void tst_shellexec::otherSchemesRefused()
{
    QFETCH(QString, target);
    ScopedScriptedPrompter prompter;
    const int result = shellexec(target);
    QVERIFY(result <= 32);
    // The exact code is left open here; what counts is that the notice shown belongs to the code
    // returned.
    QCOMPARE(prompter.notices(), QStringList{shellopen::noticeFor(result)});
    QVERIFY(m_opener.opened.isEmpty());
}

void tst_shellexec::notices_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    QTest::newRow("2") << 2 << "Invalid path or file name...";
    QTest::newRow("31") << 31 << "Invalid action, or no application associated with the specified file...";
    QTest::newRow("8") << 8 << "Insufficient memory.";
    QTest::newRow("11") << 11 << "Invalid EXE file...";
    QTest::newRow("0") << 0 << "External program could not start.";
    // 32 is the last failing value and gets the general text, as does any other tested code
    // without a text of its own; from 33 on the text is empty because the call succeeded.
    QTest::newRow("32") << 32 << "External program could not start.";
    QTest::newRow("33") << 33 << "";
}

void tst_shellexec::notices()
{
    QFETCH(int, result);
    QFETCH(QString, text);
    QCOMPARE(shellopen::noticeFor(result), text);
}

void tst_shellexec::bareWebAddress_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QUrl>("opened");
    QTest::newRow("host only") << "www.example.com" << QUrl(QStringLiteral("http://www.example.com"));
    QTest::newRow("with path and blanks around") << "  www.example.com/band?x=1 "
                                                 << QUrl(QStringLiteral("http://www.example.com/band?x=1"));
    QTest::newRow("other case") << "WWW.Example.org" << QUrl(QStringLiteral("http://WWW.Example.org"));
    QTest::newRow("with a port") << "www.example.com:8080/x" << QUrl(QStringLiteral("http://www.example.com:8080/x"));
}

void tst_shellexec::bareWebAddress()
{
    QFETCH(QString, target);
    QFETCH(QUrl, opened);
    ScopedScriptedPrompter prompter;
    QVERIFY(shellexec(target) > 32);
    QCOMPARE(m_opener.opened, QList<QUrl>{opened});
    QVERIFY(prompter.notices().isEmpty());
}

void tst_shellexec::fileNamedLikeWebAddress()
{
    TempWorkDir dir;
    dir.write(QStringLiteral("www.example.org"), "notes");
    appFolders().temppath = dir.path();
    ScopedScriptedPrompter prompter;
    QVERIFY(shellexec(QStringLiteral("www.example.org")) > 32);
    QCOMPARE(m_opener.opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("www.example.org")))});
}

void tst_shellexec::programsNeverStarted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("asAddress");
    QTest::newRow("shell script") << "setup.sh" << QByteArray("#!/bin/sh\necho started\n") << false;
    // With no suffix to go by, the content and the execute bit have to give the program away.
    QTest::newRow("script without suffix") << "install" << QByteArray("#!/bin/sh\necho started\n") << false;
    // A launcher is plain text, but opening it would run its Exec line.
    QTest::newRow("launcher") << "studio.desktop"
                              << QByteArray("[Desktop Entry]\nType=Application\nExec=/bin/true\nName=x\n") << false;
    // The last suffix decides; the .pdf in the middle must not make it pass as a document.
    QTest::newRow("program of another system") << "invoice.pdf.exe" << QByteArray("MZ\x90\x00") << false;
    QTest::newRow("program as a file address") << "setup.sh" << QByteArray("#!/bin/sh\necho started\n") << true;
    // The literal is split after \x7f because E is a hex digit and would otherwise be read as part
    // of the escape.
    QTest::newRow("binary") << "tool" << QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00")
                            << false;
}

void tst_shellexec::programsNeverStarted()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, asAddress);
    TempWorkDir dir;
    dir.write(name, content);
    // The execute bit is added to the existing permissions, so the file stays readable and its
    // content can be examined.
    QFile::setPermissions(dir.filePath(name), QFile::permissions(dir.filePath(name)) | QFile::ExeOwner);
    ScopedScriptedPrompter prompter;
    // The same file is named either by its path or by a file address; both must be refused.
    const QString target = asAddress ? QUrl::fromLocalFile(dir.filePath(name)).toString() : dir.filePath(name);
    QCOMPARE(shellexec(target), shellopen::ProgramRefused);
    QVERIFY(m_opener.opened.isEmpty());
    // ProgramRefused falls under the general text, not under those for 2, 8, 11 or 31.
    QCOMPARE(prompter.notices(), QStringList{QStringLiteral("External program could not start.")});
}

void tst_shellexec::documentWithExecuteBitOpens()
{
    // Files copied from some drives carry the execute bit; a document stays a document.
    TempWorkDir dir;
    dir.write(QStringLiteral("lyrics.txt"), "first verse");
    QFile::setPermissions(dir.filePath(QStringLiteral("lyrics.txt")),
                          QFile::permissions(dir.filePath(QStringLiteral("lyrics.txt"))) | QFile::ExeOwner);
    ScopedScriptedPrompter prompter;
    // The bit alone is no reason to refuse: "install" above has it too, but also starts with #!.
    QVERIFY(shellexec(dir.filePath(QStringLiteral("lyrics.txt"))) > 32);
    QCOMPARE(m_opener.opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("lyrics.txt")))});
}

QTEST_MAIN(tst_shellexec)
#include "tst_shellexec.moc"
