// Working a form from the keyboard: Tab leaves a notes box, Enter presses
// the default button, and a refused save puts the focus on the field the
// message is about.

#include "data/core/prompt.h"
#include "framework/base/edtbw.h"
#include "framework/base/frmbw.h"
#include "framework/base/txtbw.h"
#include "framework/buttons/cmdbase.h"
#include "framework/toolbar/xtbr.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>

using namespace bw;

// Each test builds its window on the stack, so the child widgets go with it when the test returns.
class tst_keyboard : public QObject {
    Q_OBJECT
private slots:
    void tabLeavesNotes();
    void enterPressesDefaultButton();
    void refusedSaveFocusesField();
    void toolbarAccessKeyGivesWay();
};

namespace {
// Returns false if the window does not become active within Qt's default wait. A widget in an
// inactive window reports hasFocus() as false, so the callers verify this result before they touch
// the focus.
bool showactive(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}
} // namespace

void tst_keyboard::tabLeavesNotes()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *notes = new edtbw(&window);
    auto *next = new txtbw(&window);
    layout->addWidget(notes);
    layout->addWidget(next);
    QVERIFY(showactive(window));
    notes->setFocus();
    QTRY_VERIFY(notes->hasFocus());
    QTest::keyClicks(notes, QStringLiteral("Bring"));
    // Ctrl+Tab is the way to put a tab character into the text. It becomes the \t between "Bring"
    // and "cables", and the focus stays where it is.
    QTest::keyClick(notes, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClicks(notes, QStringLiteral("cables"));
    QVERIFY(notes->hasFocus());
    QCOMPARE(notes->toPlainText(), QStringLiteral("Bring\tcables"));
    // Plain Tab moves on to the next field. The text is compared again afterwards, to show that
    // the key did not also insert a second tab.
    QTest::keyClick(notes, Qt::Key_Tab);
    QVERIFY(next->hasFocus());
    QCOMPARE(notes->toPlainText(), QStringLiteral("Bring\tcables"));
    // Qt reports Shift+Tab as the separate key Key_Backtab, so sending Key_Tab with Shift would
    // not match real input.
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(notes->hasFocus());
}

void tst_keyboard::enterPressesDefaultButton()
{
    frmbw form;
    auto *layout = new QVBoxLayout(&form);
    auto *box = new txtbw(&form);
    auto *notes = new edtbw(&form);
    auto *ok = new cmdbase(ButtonRole::Ok, &form);
    ok->setDefault(true);
    auto *cancel = new cmdbase(ButtonRole::Cancel, &form);
    layout->addWidget(box);
    layout->addWidget(notes);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    QSignalSpy okClicks(ok, &QPushButton::clicked);
    QSignalSpy cancelClicks(cancel, &QPushButton::clicked);
    QVERIFY(showactive(form));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(okClicks.count(), 1);
    // The Enter key of the number pad has its own key code and must press the button too, which
    // takes the count from 1 to 2.
    QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(okClicks.count(), 2);
    // A notes box keeps Enter for its new lines.
    notes->setFocus();
    QTRY_VERIFY(notes->hasFocus());
    // The count staying at 2 shows that the button was not pressed, and the single "\n" shows that
    // the key did reach the box.
    QTest::keyClick(notes, Qt::Key_Return);
    QCOMPARE(okClicks.count(), 2);
    QCOMPARE(notes->toPlainText(), QStringLiteral("\n"));
    // Without a default button Enter presses nothing.
    ok->setDefault(false);
    // The key is sent straight to the text box, so it does not matter that the notes box still has
    // the focus. The Cancel spy shows that Enter does not fall through to another button.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(okClicks.count(), 2);
    QCOMPARE(cancelClicks.count(), 0);
}

void tst_keyboard::refusedSaveFocusesField()
{
    ScopedScriptedPrompter prompter;
    frmbw form;
    auto *layout = new QVBoxLayout(&form);
    auto *optional = new txtbw(&form);
    auto *first = new txtbw(&form);
    auto *second = new txtbw(&form);
    first->setCobjmode(QStringLiteral("M"));
    second->setCobjmode(QStringLiteral("M"));
    layout->addWidget(optional);
    layout->addWidget(first);
    layout->addWidget(second);
    QVERIFY(showactive(form));
    // The focus starts on the one field that is not mandatory, so its arrival on another field can
    // only come from the refused validation.
    optional->setFocus();
    QTRY_VERIFY(optional->hasFocus());
    QVERIFY(!form.validateform());
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("Please enter a value for all Mandatory (highlighted) fields."));
    QTRY_VERIFY(first->hasFocus());
    first->setText(QStringLiteral("filled"));
    // With the first field filled, the focus has to go to the first field that still fails, not
    // simply to the first mandatory one.
    QVERIFY(!form.validateform());
    QTRY_VERIFY(second->hasFocus());
}

// The toolbar's Exit and a screen's Exit both answer Alt+X: while the screen
// has the focus its own button is pressed; without it the toolbar's.
void tst_keyboard::toolbarAccessKeyGivesWay()
{
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    auto *toolbar = new xtbr(QStringLiteral("tools"), &main);
    main.addToolBar(Qt::LeftToolBarArea, toolbar);
    QAction *exitAction = toolbar->addButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), QIcon());
    auto *tool = qobject_cast<QToolButton *>(toolbar->widgetForAction(exitAction));
    // The access key is set on the tool button itself, whose text is what the checks below read.
    tool->setText(QStringLiteral("E&xit"));
    auto *other = new QLineEdit(&main);
    // This field sits in the toolbar and so gives the focus a place outside any screen.
    toolbar->addWidget(other);
    QSignalSpy toolbarExits(tool, &QToolButton::clicked);

    auto *screen = new QWidget;
    auto *layout = new QVBoxLayout(screen);
    auto *box = new QLineEdit(screen);
    auto *screenExit = new QPushButton(QStringLiteral("E&xit"), screen);
    layout->addWidget(box);
    layout->addWidget(screenExit);
    QSignalSpy screenExits(screenExit, &QPushButton::clicked);
    QMdiSubWindow *sub = area->addSubWindow(screen);
    QVERIFY(showactive(main));
    sub->show();
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // The ampersand is gone while the screen has the focus. If two buttons claimed Alt+X, Qt would
    // treat the shortcut as ambiguous and click neither.
    QCOMPARE(tool->text(), QStringLiteral("Exit"));
    QTest::keyClick(box, Qt::Key_X, Qt::AltModifier);
    // A button pressed by its access key shows the press before it clicks.
    QTRY_COMPARE(screenExits.count(), 1);
    // The wait leaves time for a late click of the toolbar button, which would otherwise go
    // uncounted.
    QTest::qWait(300);
    QCOMPARE(toolbarExits.count(), 0);

    // Focus outside any screen: the toolbar's key is back.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    // This is checked while the screen is still open, so it is the move of the focus, not the
    // closing, that brings the key back.
    QCOMPARE(tool->text(), QStringLiteral("E&xit"));
    sub->close();
    QTest::keyClick(other, Qt::Key_X, Qt::AltModifier);
    QTRY_COMPARE(toolbarExits.count(), 1);
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it.
QTEST_MAIN(tst_keyboard)
#include "tst_keyboard.moc"
