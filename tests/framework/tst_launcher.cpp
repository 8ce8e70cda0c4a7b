/*
 * Opens screens by name through one shared launcher and checks what becomes of them, together with
 * the toolbar and the action hooks that work beside it. initTestCase gives the launcher an MDI
 * area as its host and registers factories for a plain widget, a dialog, a screen that refuses to
 * close, one that reports a failure and one that throws. The tests then call doform and look at
 * the launcher's list, the window around the screen and the recorded messages. The launcher
 * outlives each test, so cleanup has to drop whatever is still open before the next one starts.
 */
#include "framework/app/appvalues.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/actionhooks.h"
#include "framework/launcher/launcher.h"
#include "framework/toolbar/xtbr.h"

#include "data/core/prompt.h"

#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include <stdexcept>

using namespace bw;

class tst_launcher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void noName();
    void failures_data();
    void failures();
    void oneInstance();
    void childWindowOrOwnWindow();
    void modalWaitsUntilClosed();
    void screenReferenceDroppedOnClose();
    void dropReleasesRefusingScreen();
    void toolbarButtons_data();
    void toolbarButtons();
    void toolbarRelease_data();
    void toolbarRelease();
    void actionHooks();

private:
    QMainWindow m_main;
    // Owned by m_main and set once in initTestCase, which Qt Test runs before the first test.
    QMdiArea *m_area = nullptr;
};

// A screen that refuses to close, as one with unsaved edits may.
class Refusing : public QWidget {
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

void tst_launcher::initTestCase()
{
    m_area = new QMdiArea(&m_main);
    m_main.setCentralWidget(m_area);
    m_main.show();
    Launcher &l = Launcher::instance();
    l.setHost(m_area);
    l.registerScreen(QStringLiteral("frmplain"), [](Failure &) {
        auto *w = new QWidget;
        // childWindowOrOwnWindow expects this size to survive the placing in a child window.
        w->resize(320, 240);
        return w;
    });
    l.registerScreen(QStringLiteral("frmdialog"), [](Failure &) { return new QDialog; });
    l.registerScreen(QStringLiteral("frmrefusing"), [](Failure &) { return new Refusing; });
    l.registerScreen(QStringLiteral("frmfails"), [](Failure &f) {
        // The factory reports its own number, program and line. They reappear in the message as
        // "Error: 1152" and "Program: frmfails.load - Line: 42".
        f = Failure{1152, QStringLiteral("Table studio_info is not accessible."), QString(), QStringLiteral("frmfails.load"), 42};
        return nullptr;
    });
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void, which does not fit a factory that yields a widget.
    l.registerScreen(QStringLiteral("frmthrows"), [](Failure &) -> QWidget * { throw std::runtime_error("bad layout"); });
}

void tst_launcher::cleanup()
{
    // The names are copied first, since each drop changes the set of open screens. Closing would
    // not be enough here, because frmrefusing ignores it.
    const QStringList open = Launcher::instance().openScreens();
    for (const QString &name : open)
        Launcher::instance().drop(name);
    // Deferred deletions normally wait for an event loop, and none runs between two tests, so they
    // are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_launcher::noName()
{
    ScopedScriptedPrompter prompter;
    // A name made of blanks counts as no name.
    QVERIFY(!doform(QStringLiteral("  ")));
    QCOMPARE(prompter.asked().size(), 1);
    const Message m = prompter.asked().first();
    QCOMPARE(m.text, QStringLiteral("Please pass the form name."));
    QCOMPARE(m.title, QStringLiteral("Developer Error"));
    QCOMPARE(m.icon, Icon::Exclamation);
    QCOMPARE(m.buttons, Buttons::Ok);
}

void tst_launcher::failures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("not registered") << "frmnone" << "^Error: 1 - File 'frmnone' does not exist\\.\r\nProgram: doform - Line: \\d+$";
    QTest::newRow("factory failed") << "frmfails" << "^Error: 1152 - Table studio_info is not accessible\\.\r\nProgram: frmfails\\.load - Line: 42$";
    QTest::newRow("exception caught") << "frmthrows" << "^Error: 1 - bad layout\r\nProgram: doform - Line: \\d+$";
}

void tst_launcher::failures()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    ScopedScriptedPrompter prompter;
    QVERIFY(!doform(name));
    QCOMPARE(prompter.asked().size(), 1);
    const Message m = prompter.asked().first();
    QVERIFY2(QRegularExpression(text).match(m.text).hasMatch(), qPrintable(m.text));
    QCOMPARE(m.title, QStringLiteral("Error"));
    QCOMPARE(m.icon, Icon::Stop);
    QCOMPARE(m.buttons, Buttons::Ok);
    // A failed launch must leave nothing registered as open under that name.
    QVERIFY(!Launcher::instance().screen(name));
}

void tst_launcher::oneInstance()
{
    QSignalSpy opened(&Launcher::instance(), &Launcher::screenOpened);
    QWidget *first = doform(QStringLiteral("frmplain"));
    QVERIFY(first);
    doform(QStringLiteral("frmdialog"));
    // Names are matched without regard to case, so this finds the open screen instead of making
    // another. Three calls to doform therefore give only two screenOpened signals.
    QCOMPARE(doform(QStringLiteral("FRMPLAIN")), first);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(Launcher::instance().screen(QStringLiteral("frmplain")), first);
    QCOMPARE(Launcher::instance().openScreens(), QStringList({"frmplain", "frmdialog"}));
    QCOMPARE(first->objectName(), QStringLiteral("frmplain"));
}

void tst_launcher::childWindowOrOwnWindow()
{
    QWidget *plain = doform(QStringLiteral("frmplain"));
    QWidget *dialog = doform(QStringLiteral("frmdialog"));
    // A plain widget is wrapped in a child window of the area, while a dialog stays a window of
    // its own. That is why the area holds one child window after two launches.
    QVERIFY(qobject_cast<QMdiSubWindow *>(Launcher::windowOf(plain)));
    QCOMPARE(plain->size(), QSize(320, 240)); // the designed size
    QCOMPARE(m_area->subWindowList().size(), 1);
    QCOMPARE(Launcher::windowOf(dialog), dialog);
    QVERIFY(dialog->isWindow() && dialog->isVisible());
}

void tst_launcher::modalWaitsUntilClosed()
{
    QPointer<QWidget> seen;
    bool wasModal = false;
    // The timer has to be set before doform, which does not return while a modal screen is open.
    // It fires inside that wait and closes the screen; without it the test would hang.
    QTimer::singleShot(0, this, [&] {
        seen = Launcher::instance().screen(QStringLiteral("frmplain"));
        wasModal = QApplication::activeModalWidget() == seen.data();
        context::set(QStringLiteral("plOK"), true);
        seen->close();
    });
    ContextScope scope;
    // doform reads plModal from the context, not from an argument. plOK is declared out here so
    // that the value set while the screen is open can still be read after it has gone.
    scope.declare(QStringLiteral("plModal"), true).declare(QStringLiteral("plOK"), false);
    doform(QStringLiteral("frmplain"));
    QVERIFY(wasModal);
    QVERIFY(context::flag(QStringLiteral("plOK")));
    // The screen is already destroyed when doform returns; no deferred deletion has to be flushed
    // first, as it is in the other tests.
    QVERIFY(!seen);
    QVERIFY(!Launcher::instance().screen(QStringLiteral("frmplain")));
    QVERIFY(m_area->subWindowList().isEmpty());
}

void tst_launcher::screenReferenceDroppedOnClose()
{
    QSignalSpy closed(&Launcher::instance(), &Launcher::screenClosed);
    QWidget *screen = doform(QStringLiteral("frmplain"));
    Launcher::windowOf(screen)->close();
    // The screen is deleted later, not inside close(), so the pending deletion is carried out
    // before the launcher is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Launcher::instance().screen(QStringLiteral("frmplain")));
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed.first().first().toString(), QStringLiteral("frmplain"));
    // A new launch makes a new instance.
    QVERIFY(doform(QStringLiteral("frmplain")));
}

void tst_launcher::dropReleasesRefusingScreen()
{
    QPointer<QWidget> screen = doform(QStringLiteral("frmrefusing"));
    QVERIFY(screen);
    // A child window asks the widget inside it to close first, so the ignored close event makes
    // the whole call return false.
    QVERIFY(!Launcher::windowOf(screen)->close());
    Launcher::instance().drop(QStringLiteral("frmrefusing"));
    // The launcher forgets the screen at once, while the widget itself lives until the deferred
    // deletion is delivered below.
    QVERIFY(!Launcher::instance().screen(QStringLiteral("frmrefusing")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!screen);
}

void tst_launcher::toolbarButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("staysEnabled");
    // Buttons whose name begins with cmdexit, in any case, stay enabled so that the user can still
    // leave. In "exitcmd" the word stands in the wrong place, so that button is disabled like the
    // others.
    QTest::newRow("cmdExit") << "cmdExit" << true;
    QTest::newRow("cmdexit1") << "cmdexit1" << true;
    QTest::newRow("CMDEXITNOW") << "CMDEXITNOW" << true;
    QTest::newRow("cmdSessions") << "cmdSessions" << false;
    QTest::newRow("exitcmd") << "exitcmd" << false;
}

void tst_launcher::toolbarButtons()
{
    QFETCH(QString, name);
    QFETCH(bool, staysEnabled);
    xtbr toolbar(QStringLiteral("t"));
    QAction *button = toolbar.addButton(name, QStringLiteral("Caption"), QIcon());
    QCOMPARE(toolbar.button(name), button);
    toolbar.disablebuttons();
    QCOMPARE(button->isEnabled(), staysEnabled);
    toolbar.enablebuttons();
    QVERIFY(button->isEnabled());
}

void tst_launcher::toolbarRelease_data()
{
    QTest::addColumn<bool>("noClear");
    QTest::newRow("ends the event loop") << false;
    QTest::newRow("plNoClear keeps it") << true;
}

void tst_launcher::toolbarRelease()
{
    QFETCH(bool, noClear);
    // Made on the heap because release() disposes of the toolbar; the guard turns null once that
    // has happened.
    auto *toolbar = new xtbr(QStringLiteral("t"), &m_main);
    app::setOtoolbar(toolbar);
    QPointer<xtbr> guard(toolbar);
    doform(QStringLiteral("frmplain"));
    // Releasing the toolbar has to remove even a screen that refuses to close.
    doform(QStringLiteral("frmrefusing"));
    m_area->addSubWindow(new QWidget)->show(); // a child window the launcher did not open
    QSignalSpy ending(toolbar, &xtbr::endingEventLoop);
    {
        // The inner block limits plNoClear to the release call.
        ContextScope scope;
        scope.declare(QStringLiteral("plNoClear"), noClear);
        toolbar->release();
    }
    QCOMPARE(ending.size(), noClear ? 0 : 1);
    QVERIFY(Launcher::instance().openScreens().isEmpty());
    // The shared reference is cleared at once, although the toolbar object is deleted only when
    // the deferred deletions are delivered.
    QVERIFY(!app::otoolbar());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_area->subWindowList().isEmpty());
    QVERIFY(!guard);
}

void tst_launcher::actionHooks()
{
    ScopedScriptedPrompter prompter;
    QVERIFY(!actionhooks::run(QStringLiteral("runmaint")));
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked().first().title, QStringLiteral("Error"));
    int runs = 0;
    // The hook refers to a local variable, so it has to be removed again before this test returns.
    actionhooks::add(QStringLiteral("runmaint"), [&] { ++runs; });
    QVERIFY(actionhooks::has(QStringLiteral("RUNMAINT")));
    QVERIFY(actionhooks::run(QStringLiteral("runmaint")));
    QCOMPARE(runs, 1);
    actionhooks::remove(QStringLiteral("runmaint"));
    QVERIFY(!actionhooks::has(QStringLiteral("runmaint")));
}

QTEST_MAIN(tst_launcher)
#include "tst_launcher.moc"
