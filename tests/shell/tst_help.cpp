/*
 * Tests the help window, the About screen and the release notes, some built directly and some
 * opened through a running shell. The build is first installed into a temporary prefix, so lookups
 * can be tried from the build tree and from an installed copy. Shell tests set up in a fixed
 * order: a temporary current folder, the help files in it where needed, then the shell. A scripted
 * prompter and a URL catcher record messages and web addresses that would otherwise reach the
 * user's desktop. cleanup() takes this shared state down after a test, so the next one starts
 * without its windows, folder or recorded addresses.
 */
#include "shell/app/shellrun.h"
#include "shell/help/frmabout.h"
#include "shell/help/frmhelp.h"
#include "shell/help/frmreleasenotes.h"
#include "shell/help/lblhotlink.h"
#include "shell/help/runthehelp.h"
#include "shell/help/shippedfiles.h"
#include "shell/mainwindow/frmmain.h"

#include "data/core/prompt.h"
#include "framework/app/appvalues.h"
#include "framework/launcher/launcher.h"
#include "maint/defaultrows/defaultrows.h"
#include "support/tempworkdir.h"
#include "support/urlcatcher.h"

#include <QAction>
#include <QDesktopServices>
#include <QFontInfo>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpSearchEngine>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace bw;
using bw::test::TempWorkDir;

// The Help menu: the user guide's help collection as the build and the
// installation ship it, the help window with its contents, index and
// search, the About screen and the release notes windows.
class tst_help : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    // By Qt Test's convention a slot ending in _data fills a table, and the slot of the same name
    // without the ending runs once per row, with cleanup() after a row as after a plain test.
    void foundBesideProgram_data();
    void foundBesideProgram();
    void currentFolderFirst();
    void missingHelpFile();
    void noFocusedWindow();
    void f1OpensContents();
    void shiftF1OpensActiveScreensPage();
    void helpKeysInAModalDialog();
    void everyScreenHasItsPage_data();
    void everyScreenHasItsPage();
    void indexAndSearch();
    void webLinksLeaveThroughTheDesktop();

    void yearNotice_data();
    void yearNotice();
    void aboutTexts();
    void aboutVersion_data();
    void aboutVersion();
    void aboutFromMenuIsModal();
    void aboutLinksOpenTheirAddress();

    void releaseNotesNewWindowEachTime();
    void releaseNotesMissingFile();
    void releaseNotesTrueForThisVersion();

private:
    QString buildProgramFolder() const;
    // The running program's shipped help, copied into the current folder:
    // a test program does not stand where the program does.
    void helpInCurrentFolder();
    void startShell();
    QAction *action(const QString &name) const;
    frmhelp *openedHelp() const;

    // One installation serves the whole run. It is filled in initTestCase() and removed with the
    // test object.
    QTemporaryDir m_prefix;
    // This and the next two members are made as a test needs them and released in cleanup(). A
    // test that wants files in the current folder creates m_dir before startShell(), which keeps
    // what it finds.
    std::unique_ptr<TempWorkDir> m_dir;
    std::unique_ptr<ScopedScriptedPrompter> m_prompter;
    std::unique_ptr<ShellRun> m_run;
    // QDesktopServices keeps a pointer to this object, so it lives as long as the test object and
    // is emptied, not replaced, between tests.
    test::UrlCatcher m_opener;
};

// Depends on the BW_BINARY_DIR environment variable, which the install step in initTestCase() also
// reads, so the tests must be started with it set.
QString tst_help::buildProgramFolder() const
{
    return qEnvironmentVariable("BW_BINARY_DIR") + QStringLiteral("/src/shell");
}

// Registration and installation are done once, before the first test. startShell() does neither
// and relies on this having run.
void tst_help::initTestCase()
{
    help::registerhelp();
    // Installed as a package would be, into a prefix of its own.
    bool installed = false;
    // The tool's output is kept only to explain a failure; success is judged by the flag.
    const QByteArray output = test::runTool(QStringLiteral(BW_CMAKE_COMMAND),
                                            {"--install", qEnvironmentVariable("BW_BINARY_DIR"), "--prefix", m_prefix.path()},
                                            &installed);
    QVERIFY2(installed, output.constData());
    // From here on, https addresses opened through QDesktopServices go to the catcher's open slot,
    // so a clicked link starts no browser and can be checked.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_opener, "open");
}

// The handler is removed while m_opener still exists. Otherwise QDesktopServices would be left
// pointing at an object about to be destroyed.
void tst_help::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// Runs after a test even when it failed halfway, so members may still be null here. The order
// matters: shell, remaining windows, help window, and only then the prompter and the folder they
// may still use.
void tst_help::cleanup()
{
    m_run.reset();
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    // Closed windows may be waiting for deleteLater(). The deferred deletions are carried out
    // here, so that no window lingers into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The help window may have gone already with its owner. help::window() is therefore asked
    // after the deletions, and deleting null does nothing.
    delete help::window();
    m_prompter.reset();
    m_dir.reset();
    m_opener.opened.clear();
    // The application's version is global and some About tests set it, so it is cleared for the
    // tests that follow.
    QCoreApplication::setApplicationVersion(QString());
}

// m_dir must exist first, because the copies go to whatever the current folder is. Call this once
// per folder: shippedfile() prefers the current folder, so a second call would find the first
// copies, and QFile::copy() does not overwrite. A failed check returns from this helper only, not
// from the calling test.
void tst_help::helpInCurrentFolder()
{
    const QString shipped = help::shippedfile(help::HelpCollection, buildProgramFolder());
    QVERIFY(!shipped.isEmpty());
    // The .qhc collection refers to the .qch file that holds the pages, so the two have to lie
    // side by side.
    for (const char *name : {"brwhelp.qhc", "brwhelp.qch"}) {
        const QString file = QString::fromLatin1(name);
        QVERIFY(QFile::copy(QFileInfo(shipped).dir().filePath(file), QDir::current().filePath(file)));
    }
}

// A folder or prompter the test has already made is kept, so files written beforehand are there
// when the shell starts. The prompter is in place before start(), so messages from the start are
// recorded too.
void tst_help::startShell()
{
    if (!m_dir)
        m_dir = std::make_unique<TempWorkDir>();
    if (!m_prompter)
        m_prompter = std::make_unique<ScopedScriptedPrompter>();
    // A fixed country keeps the start independent of the machine's own regional settings.
    app::setCountryReader([] { return QStringLiteral("CA"); });
    m_run = std::make_unique<ShellRun>(ShellOptions{false});
    m_run->start();
    // The help keys and runthehelp() depend on the active window, so the tests wait until the main
    // window really is active before sending keys.
    m_run->mainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_run->mainWindow()));
}

// Needs a started shell. The result is null for an unknown object name, and callers use it
// unchecked, so a renamed menu action must be renamed in these tests too.
QAction *tst_help::action(const QString &name) const
{
    return m_run->mainWindow()->findChild<QAction *>(name);
}

// Null while no help window is open, which the failure tests rely on.
frmhelp *tst_help::openedHelp() const
{
    return help::window();
}

void tst_help::foundBesideProgram_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("build tree") << "build tree";
    QTest::newRow("installed") << "installed";
}

// Tries the lookup from both places where the program can stand, then opens the collection found
// there and follows the life of the window's working copy.
void tst_help::foundBesideProgram()
{
    QFETCH(QString, which);
    // Started from elsewhere: nothing comes from the current folder.
    m_dir = std::make_unique<TempWorkDir>();
    const QString program = which == QLatin1String("installed") ? m_prefix.filePath("bin") : buildProgramFolder();
    // Proves that the folder is where the program really stands; a lookup from some other folder
    // would say nothing about an installation.
    QVERIFY(QFileInfo(QDir(program).filePath("brindlework")).isExecutable());
    const QString collection = help::shippedfile(help::HelpCollection, program);
    QVERIFY2(!collection.isEmpty(), qPrintable(program));
    // The help is expected in a help folder under the same shipped folder that the default rows
    // use, so the two lookups have to agree.
    QCOMPARE(collection, QDir(defaultrows::shippedFolder(program)).filePath("help/brwhelp.qhc"));
    QVERIFY(!help::shippedfile(help::ReleaseNotes, program).isEmpty());

    QString error;
    // Opened without a parent, so the unique_ptr is its owner. On failure open() gives null and
    // puts the reason in error.
    std::unique_ptr<frmhelp> window(frmhelp::open(collection, nullptr, &error));
    QVERIFY2(window, qPrintable(error));
    window->showcontents();
    QCOMPARE(window->currentpage().fileName(), QStringLiteral("index.html"));
    QVERIFY(window->browser()->toPlainText().contains("Brindlework User Guide"));
    // The shipped collection is left as it is; the window reads a copy,
    // which goes with the window.
    const QString copy = window->collectionfile();
    QVERIFY(copy != collection);
    QVERIFY(QFileInfo::exists(copy));
    // Destroying the window must delete its copy and leave the shipped collection alone; the two
    // checks below tell these apart.
    window.reset();
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(QFileInfo::exists(collection));
}

void tst_help::currentFolderFirst()
{
    m_dir = std::make_unique<TempWorkDir>();
    m_dir->write("release_notes.txt", "The studio's own notes\n");
    // The build tree has release notes of its own, as foundBesideProgram() checks, so this shows
    // which of two existing files wins.
    QCOMPARE(help::shippedfile(help::ReleaseNotes, buildProgramFolder()),
             QDir::current().absoluteFilePath("release_notes.txt"));
    helpInCurrentFolder();
    QCOMPARE(help::helpfile(), QDir::current().absoluteFilePath("brwhelp.qhc"));
}

void tst_help::missingHelpFile()
{
    // No copy in the current folder, and the test program has no shipped
    // files beside it.
    startShell();
    QVERIFY(help::helpfile().isEmpty());
    // The menu action is used, not a direct call, so the way from the menu to the message is
    // covered as well.
    action("mnuContents")->trigger();
    QCOMPARE(m_prompter->asked().size(), 1);
    const Message shown = m_prompter->asked().first();
    QCOMPARE(shown.text, QStringLiteral("The help file could not be found"));
    QCOMPARE(shown.title, QString());
    QCOMPARE(shown.icon, Icon::None);
    QCOMPARE(shown.buttons, Buttons::Ok);
    // The message takes the place of the window: no empty help window may be left behind.
    QVERIFY(!openedHelp());
}

// The shell is deliberately not started, so there is no window to own the help. The help files are
// copied all the same, so that the message can only be about the window and not about a missing
// file.
void tst_help::noFocusedWindow()
{
    m_dir = std::make_unique<TempWorkDir>();
    m_prompter = std::make_unique<ScopedScriptedPrompter>();
    helpInCurrentFolder();
    QVERIFY(!QApplication::activeWindow());
    runthehelp();
    QCOMPARE(m_prompter->asked().size(), 1);
    QCOMPARE(m_prompter->asked().first().text, QStringLiteral("Unable to get window handle."));
    QCOMPARE(m_prompter->asked().first().buttons, Buttons::Ok);
    QVERIFY(!openedHelp());
}

void tst_help::f1OpensContents()
{
    m_dir = std::make_unique<TempWorkDir>();
    helpInCurrentFolder();
    startShell();
    // The key goes to the native window handle, not to a widget, so it takes the route of a real
    // key press, shortcuts included.
    QTest::keyClick(m_run->mainWindow()->windowHandle(), Qt::Key_F1);
    QTRY_VERIFY(openedHelp() && openedHelp()->isVisible());
    QVERIFY(m_prompter->asked().isEmpty());
    QCOMPARE(openedHelp()->currentpage().fileName(), QStringLiteral("index.html"));
    QCOMPARE(openedHelp()->tabs()->currentIndex(), 0);
    // Owned by the window that had the focus.
    QCOMPARE(openedHelp()->parentWidget(), m_run->mainWindow());
    // Having a parent would normally place a widget inside it. Here the help has an owner and is
    // still a window of its own.
    QVERIFY(openedHelp()->isWindow());

    // F1 again brings the same window back at the contents.
    openedHelp()->showpage(QUrl(openedHelp()->currentpage().resolved(QUrl("calendar.html"))));
    QCOMPARE(openedHelp()->currentpage().fileName(), QStringLiteral("calendar.html"));
    frmhelp *first = openedHelp();
    // The help window may have taken the focus. The main window must be active again before the
    // second F1, or the key would be sent from the wrong starting point.
    m_run->mainWindow()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), m_run->mainWindow());
    QTest::keyClick(m_run->mainWindow()->windowHandle(), Qt::Key_F1);
    // Comparing the pointers shows that the window was reused and not closed and rebuilt. No
    // waiting is needed this time, as the window exists and changes page at once.
    QCOMPARE(openedHelp(), first);
    QCOMPARE(openedHelp()->currentpage().fileName(), QStringLiteral("index.html"));

    // Ctrl+F1 stays the Window menu's Cycle.
    QCOMPARE(action("mnuCycle")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F1));
}

void tst_help::shiftF1OpensActiveScreensPage()
{
    m_dir = std::make_unique<TempWorkDir>();
    helpInCurrentFolder();
    startShell();
    // Nothing open: the main window's own page.
    QTest::keyClick(m_run->mainWindow()->windowHandle(), Qt::Key_F1, Qt::ShiftModifier);
    QTRY_VERIFY(openedHelp() && openedHelp()->isVisible());
    QCOMPARE(openedHelp()->currentpage().fileName(), QStringLiteral("mainwindow.html"));

    // Back to the main window (the help window, its child, counts as active
    // for the main window's own window).
    m_run->mainWindow()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), m_run->mainWindow());
    action("mnuReleaseNotes")->trigger();
    QMdiArea *area = Launcher::instance().host();
    // Checked before use in the next line, since there is no active subwindow if the release notes
    // did not open.
    QVERIFY(area->activeSubWindow());
    QCOMPARE(area->activeSubWindow()->widget()->objectName(), QStringLiteral("frmreleasenotes"));
    // The screen names come in order of preference and the release notes must be first; the joined
    // list is the failure text. Their page is help.html, so the next key press must leave
    // mainwindow.html.
    QVERIFY2(help::activescreens().startsWith(QStringLiteral("frmreleasenotes")), qPrintable(help::activescreens().join(",")));
    QTest::keyClick(m_run->mainWindow()->windowHandle(), Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(openedHelp()->currentpage().fileName(), QStringLiteral("help.html"));
    QVERIFY(m_prompter->asked().isEmpty());
}

void tst_help::helpKeysInAModalDialog()
{
    // A modal dialog blocks the main window's shortcuts; the keys still
    // reach the help, which opens over the dialog and stays usable.
    m_dir = std::make_unique<TempWorkDir>();
    helpInCurrentFolder();
    startShell();
    // Although the screen is modal, trigger() returns at once, so the test can go on sending keys
    // to it.
    action("mnuAbout")->trigger();
    auto *about = qobject_cast<frmabout *>(Launcher::instance().screen("frmabout"));
    QVERIFY(about);
    about->activateWindow();
    QTRY_COMPARE(QApplication::activeModalWidget(), about);
    QTest::keyClick(about->windowHandle(), Qt::Key_F1, Qt::ShiftModifier);
    QTRY_VERIFY(openedHelp() && openedHelp()->isVisible());
    QCOMPARE(openedHelp()->currentpage().fileName(), QStringLiteral("help.html"));
    // A window of the modal dialog's own, so the dialog does not block it.
    QCOMPARE(openedHelp()->parentWidget(), about);
    // The first key press has opened the help over the dialog. The dialog is made active again, so
    // that F1 is tried from there and not from the help window.
    about->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), about);
    QTest::keyClick(about->windowHandle(), Qt::Key_F1);
    QCOMPARE(openedHelp()->currentpage().fileName(), QStringLiteral("index.html"));
    QVERIFY(m_prompter->asked().isEmpty());
}

// Several screens may share a page: e-mail settings and new message both lead to email.html, About
// and the release notes to help.html. The last row spells a screen name with capitals and must
// find the same page as the lower-case row.
void tst_help::everyScreenHasItsPage_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("page");
    QTest::newRow("main window") << "frmmain" << "mainwindow.html";
    QTest::newRow("calendar") << "frmcalendar" << "calendar.html";
    QTest::newRow("sessions") << "frmsessions" << "sessions.html";
    QTest::newRow("session type") << "frmsesstype" << "sessiontypes.html";
    QTest::newRow("invoice item") << "frminvitem" << "invoiceitem.html";
    QTest::newRow("lookup") << "frmlookup" << "lookup.html";
    QTest::newRow("preview") << "reportpreview" << "printing.html";
    QTest::newRow("e-mail settings") << "frmemailsettings" << "email.html";
    QTest::newRow("new message") << "frmemail" << "email.html";
    QTest::newRow("report designer") << "frmreportdesigner" << "reportdesigner.html";
    QTest::newRow("about") << "frmabout" << "help.html";
    QTest::newRow("release notes") << "frmreleasenotes" << "help.html";
    QTest::newRow("name in capitals") << "FrmCalendar" << "calendar.html";
}

void tst_help::everyScreenHasItsPage()
{
    QFETCH(QString, screen);
    QFETCH(QString, page);
    m_dir = std::make_unique<TempWorkDir>();
    QString error;
    std::unique_ptr<frmhelp> window(
        frmhelp::open(help::shippedfile(help::HelpCollection, buildProgramFolder()), nullptr, &error));
    QVERIFY2(window, qPrintable(error));
    QVERIFY(window->showscreen(screen));
    QCOMPARE(window->currentpage().fileName(), page);
    // The page is there, with its text, not an empty frame.
    QVERIFY(window->browser()->toPlainText().size() > 200);
    // An unknown screen is reported by false, which lets a caller choose another page. It comes
    // last because the checks above need the current page untouched.
    QVERIFY(!window->showscreen(QStringLiteral("frmnosuchscreen")));
}

void tst_help::indexAndSearch()
{
    m_dir = std::make_unique<TempWorkDir>();
    QString error;
    std::unique_ptr<frmhelp> window(
        frmhelp::open(help::shippedfile(help::HelpCollection, buildProgramFolder()), nullptr, &error));
    QVERIFY2(window, qPrintable(error));
    window->show();
    QHelpIndexModel *index = window->engine()->indexModel();
    // The index fills in the background, so the test waits for a good number of keywords before
    // filtering; otherwise the filter might be applied to an empty list.
    QTRY_VERIFY(index->rowCount() > 20);
    window->indexfilter()->setText(QStringLiteral("PostgreSQL"));
    // A single row must be left, so that Return in the filter field can lead to just one page.
    QTRY_COMPARE(index->rowCount(), 1);
    QTest::keyClick(window->indexfilter(), Qt::Key_Return);
    QCOMPARE(window->currentpage().fileName(), QStringLiteral("task-shared-server.html"));

    QHelpSearchEngine *search = window->engine()->searchEngine();
    // The spy is set before the search starts, so the signal cannot be missed.
    QSignalSpy done(search, &QHelpSearchEngine::searchingFinished);
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(QFileInfo(window->collectionfile()).absolutePath()).isEmpty(), 10000);
    // Indexing runs in the background; a search before its end waits for it.
    QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
    // The result is not tested, because indexing may have ended before the spy existed. In that
    // case the wait runs its full ten seconds and the search follows anyway.
    indexed.wait(10000);
    search->search(QStringLiteral("keyring"));
    QVERIFY(done.wait(10000));
    QVERIFY(search->searchResultCount() >= 1);
    const QList<QHelpSearchResult> hits = search->searchResults(0, search->searchResultCount());
    QStringList pages;
    for (const QHelpSearchResult &hit : hits)
        pages << hit.url().fileName();
    // The page only has to be among the hits; its rank is left open, as it can shift when the
    // guide's text changes.
    QVERIFY2(pages.contains(QStringLiteral("email.html")), qPrintable(pages.join(',')));
}

void tst_help::webLinksLeaveThroughTheDesktop()
{
    m_dir = std::make_unique<TempWorkDir>();
    m_prompter = std::make_unique<ScopedScriptedPrompter>();
    QString error;
    std::unique_ptr<frmhelp> window(
        frmhelp::open(help::shippedfile(help::HelpCollection, buildProgramFolder()), nullptr, &error));
    QVERIFY2(window, qPrintable(error));
    window->showcontents();
    const QUrl page = window->currentpage();
    // The browser is sent to a web address as a clicked link would send it. The address must reach
    // the catcher exactly once, and the help page on view must stay.
    window->browser()->setSource(QUrl(QStringLiteral("https://gitlab.gnome.org/GNOME/adwaita-icon-theme")));
    QCOMPARE(m_opener.opened, QList<QUrl>{QUrl("https://gitlab.gnome.org/GNOME/adwaita-icon-theme")});
    QCOMPARE(window->currentpage(), page);
}

// The release year stands alone, and a later year makes a range joined by an en dash: 2012 gives
// "2012", 2013 gives "2012–2013". The rows pin down both sides of that change.
void tst_help::yearNotice_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("notice");
    QTest::newRow("year of release") << 2012 << QString("Copyright © 2012 Tallowmere Software");
    QTest::newRow("the year after") << 2013 << QString("Copyright © 2012–2013 Tallowmere Software");
    QTest::newRow("years later") << 2026 << QString("Copyright © 2012–2026 Tallowmere Software");
}

void tst_help::yearNotice()
{
    QFETCH(int, year);
    QFETCH(QString, notice);
    QCOMPARE(frmabout::yearnotice(year), notice);
    // The date is passed in, so the result does not depend on the day the test runs. The label is
    // compared as well, which shows that the screen uses yearnotice().
    frmabout about(nullptr, QDate(year, 6, 1));
    QCOMPARE(about.findChild<QLabel *>("lblcopyright")->text(), notice);
}

void tst_help::aboutTexts()
{
    frmabout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About Brindlework"));
    QCOMPARE(about.findChild<QLabel *>("lblappname")->text(), QStringLiteral("Brindlework"));
    QCOMPARE(about.findChild<QLabel *>("lblcompany")->text(), QStringLiteral("Tallowmere Software"));
    QCOMPARE(about.weblink()->text(), QLatin1String(frmabout::cweburl));
    QVERIFY(about.findChild<QLabel *>("lblcredit")->text().contains("Adwaita icon theme"));
    QCOMPARE(about.iconlink()->text(), QStringLiteral("https://gitlab.gnome.org/GNOME/adwaita-icon-theme"));
    QCOMPARE(about.iconlink()->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(about.weblink()->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!about.windowIcon().isNull());
    // The credit's address is the one of the pictures' credits file.
    QFile credits(qEnvironmentVariable("BW_SOURCE_DIR") + "/resources/images/CREDITS.md");
    QVERIFY(credits.open(QIODevice::ReadOnly));
    QVERIFY(credits.readAll().contains(frmabout::ciconurl));
}

// BW_VERSION is a string literal, so "Version " BW_VERSION is joined when compiled. Without a
// version the label must be empty, not the bare word "Version".
void tst_help::aboutVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("label");
    QTest::newRow("the program's") << QString(BW_VERSION) << QString("Version " BW_VERSION);
    QTest::newRow("other") << QString("2.3.1") << QString("Version 2.3.1");
    QTest::newRow("none") << QString() << QString();
}

void tst_help::aboutVersion()
{
    QFETCH(QString, version);
    QFETCH(QString, label);
    // Set before the screen is built, since the label is checked straight after construction.
    QCoreApplication::setApplicationVersion(version);
    frmabout about;
    QCOMPARE(about.findChild<QLabel *>("lblversion")->text(), label);
}

void tst_help::aboutFromMenuIsModal()
{
    startShell();
    // Set after the start and before the trigger, so that this version is in force when the screen
    // is built.
    QCoreApplication::setApplicationVersion(QStringLiteral(BW_VERSION));
    action("mnuAbout")->trigger();
    auto *about = qobject_cast<frmabout *>(Launcher::instance().screen("frmabout"));
    QVERIFY(about);
    QTRY_VERIFY(about->isVisible());
    QVERIFY(about->isWindow());
    QCOMPARE(about->windowModality(), Qt::ApplicationModal);
    QCOMPARE(about->parentWidget(), m_run->mainWindow());
    QCOMPARE(about->findChild<QLabel *>("lblversion")->text(), QStringLiteral("Version " BW_VERSION));
    // A second choice brings the same screen.
    action("mnuAbout")->trigger();
    QCOMPARE(Launcher::instance().screen("frmabout"), about);
    // A QPointer turns null when its object is deleted. The button must therefore destroy the
    // screen, not just hide it, and the test waits because that may happen a moment after the
    // click.
    QPointer<frmabout> guard(about);
    QTest::mouseClick(about->findChild<QPushButton *>("cmdok"), Qt::LeftButton);
    QTRY_VERIFY(!guard);
    QVERIFY(m_prompter->asked().isEmpty());
}

void tst_help::aboutLinksOpenTheirAddress()
{
    m_dir = std::make_unique<TempWorkDir>();
    m_prompter = std::make_unique<ScopedScriptedPrompter>();
    frmabout about;
    about.show();
    QSignalSpy clicked(about.iconlink(), &lblhotlink::clicked);
    QTest::mouseClick(about.iconlink(), Qt::LeftButton);
    QCOMPARE(m_opener.opened, QList<QUrl>{QUrl("https://gitlab.gnome.org/GNOME/adwaita-icon-theme")});
    QCOMPARE(clicked.size(), 1);
    QVERIFY(clicked.first().first().toInt() > 32);
    QTest::mouseClick(about.weblink(), Qt::LeftButton);
    // The catcher keeps adding to its list until cleanup(), so the second click gives two entries
    // and the newest is last.
    QCOMPARE(m_opener.opened.size(), 2);
    QCOMPARE(m_opener.opened.last(), QUrl(frmabout::cweburl));

    // The label hands its caption on: a file that is not there is told.
    lblhotlink missing(QStringLiteral("/no/such/file.pdf"));
    missing.show();
    // The caption is a local path, so the https catcher is not involved. The failure shows up
    // among the prompter's notices, a list apart from asked().
    QTest::mouseClick(&missing, Qt::LeftButton);
    QCOMPARE(m_prompter->notices(), QStringList{"Invalid path or file name..."});
}

void tst_help::releaseNotesNewWindowEachTime()
{
    m_dir = std::make_unique<TempWorkDir>();
    const QByteArray text = "Release Notes\n\nVersion 9.9\n  - Something changed.\n";
    // Written before the shell starts, so the windows find this text in the current folder first
    // and the comparison does not depend on the shipped notes.
    m_dir->write("release_notes.txt", text);
    startShell();
    QAction *entry = m_run->mainWindow()->menuBar()->findChild<QAction *>("mnuReleaseNotes");
    entry->trigger();
    entry->trigger();
    entry->trigger();
    // Opening is counted by the windows themselves: three triggers must give three, unlike the
    // About screen, which is reused.
    const QList<frmreleasenotes *> windows = m_run->mainWindow()->findChildren<frmreleasenotes *>();
    QCOMPARE(windows.size(), 3);
    for (frmreleasenotes *notes : windows) {
        QCOMPARE(notes->windowTitle(), QStringLiteral("Release Notes"));
        QVERIFY(qobject_cast<QMdiSubWindow *>(notes->parentWidget()));
        QCOMPARE(notes->notes()->toPlainText(), QString::fromUtf8(text));
        QVERIFY(notes->notes()->isReadOnly());
        QVERIFY(QFontInfo(notes->notes()->font()).fixedPitch());
        QVERIFY(!notes->ismodal());
    }
    QVERIFY(m_prompter->asked().isEmpty());
    QPointer<frmreleasenotes> first = windows.first();
    // Closing one window must leave the other two alone, which the count after the wait confirms.
    QTest::mouseClick(first->findChild<QPushButton *>("cmdok"), Qt::LeftButton);
    QTRY_VERIFY(!first);
    QCOMPARE(m_run->mainWindow()->findChildren<frmreleasenotes *>().size(), 2);
}

void tst_help::releaseNotesMissingFile()
{
    m_dir = std::make_unique<TempWorkDir>();
    // Two kinds of absence are tried: the result of a lookup in an empty folder, then a path
    // naming a file that is not there. Both must give an empty window without failing.
    frmreleasenotes notes(help::shippedfile(help::ReleaseNotes, m_dir->path()));
    QVERIFY(notes.notes()->toPlainText().isEmpty());
    frmreleasenotes named(m_dir->filePath("release_notes.txt"));
    QVERIFY(named.notes()->toPlainText().isEmpty());
}

void tst_help::releaseNotesTrueForThisVersion()
{
    // The notes the installed program shows speak of its own version.
    m_dir = std::make_unique<TempWorkDir>();
    // The current folder is new and empty, so the lookup has to fall through to the installed
    // notes. Raising the version without a matching entry in the notes fails the last check.
    const QString file = help::shippedfile(help::ReleaseNotes, m_prefix.filePath("bin"));
    QVERIFY(!file.isEmpty());
    frmreleasenotes notes(file);
    QVERIFY(notes.notes()->toPlainText().contains(QStringLiteral("Version " BW_VERSION)));
}

QTEST_MAIN(tst_help)
#include "tst_help.moc"
