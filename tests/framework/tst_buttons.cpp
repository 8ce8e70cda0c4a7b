// Button classes: captions, access keys, pictures, Escape, default actions.

#include "tst_screenfixture.h"

#include "framework/base/frmbw.h"
#include "framework/base/pgbw.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/buttons/cmdbase.h"
#include "framework/pictures/pictures.h"

#include <QSignalSpy>
#include <QVBoxLayout>

using namespace bw;

namespace {

// A page that counts its operations and refuses to save when told.
class CountingPage : public pgbw {
    Q_OBJECT
public:
    using pgbw::pgbw;
    // The result tells the caller whether saving worked; a test sets saveresult to false to play a
    // refused save.
    bool dosave() override
    {
        ++saves;
        return saveresult;
    }
    void donew() override { ++news; }
    void dorevert() override { ++reverts; }
    void dodelete() override { ++deletes; }
    int saves = 0, news = 0, reverts = 0, deletes = 0;
    bool saveresult = true;
};

// A holder with a save but no new.
class SaveOnly : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Q_INVOKABLE makes the method callable by name through the meta-object. This class is no
    // pgbw, so a button can't reach the save through that class's virtual method.
    Q_INVOKABLE bool dosave()
    {
        ++saves;
        return true;
    }
    int saves = 0;
};

} // namespace

class TestButtons : public QObject {
    Q_OBJECT
private slots:
    void looks_data();
    void looks();
    void defaultactions();
    void savenewafterrefusedsave();
    void savenewwithoutdonew();
    void escapepressesexit();
    void roleSetAsAFormDoes();
};

// Exit, Return and Cancel are the roles that answer Escape. NavNext has a picture but no text.
// Roles are stored as int and cast back in the test.
void TestButtons::looks_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("escape");
    using R = ButtonRole;
    QTest::newRow("cmdadd") << int(R::Add) << "&Add" << "add.bmp" << false;
    QTest::newRow("cmdnew") << int(R::New) << "New" << "page_add.bmp" << false;
    QTest::newRow("cmdedit") << int(R::Edit) << "&Edit" << "application_edit.bmp" << false;
    QTest::newRow("cmddelete") << int(R::Delete) << "&Delete" << "delete.bmp" << false;
    QTest::newRow("cmdsave") << int(R::Save) << "&Save" << "disk.bmp" << false;
    QTest::newRow("cmdundo") << int(R::Undo) << "&Undo" << "arrow_undo.bmp" << false;
    QTest::newRow("cmdclear") << int(R::Clear) << "&Clear" << "clear.bmp" << false;
    QTest::newRow("cmdsavenew") << int(R::SaveNew) << "Save/&New" << "savenew.bmp" << false;
    QTest::newRow("cmdexit") << int(R::Exit) << "E&xit" << "door_in.bmp" << true;
    QTest::newRow("cmdreturn") << int(R::Return) << "&Return" << "door_in.bmp" << true;
    QTest::newRow("cmdok") << int(R::Ok) << "&OK" << "accept.bmp" << false;
    QTest::newRow("cmdcancel") << int(R::Cancel) << "&Cancel" << "cancel.bmp" << true;
    QTest::newRow("cmdpreview") << int(R::Preview) << "Pre&view" << "report_magnify.bmp" << false;
    QTest::newRow("cmdexcel") << int(R::Excel) << "&Export" << "page_excel.bmp" << false;
    QTest::newRow("cmdemailnew") << int(R::EmailNew) << "E-mail" << "email_add.bmp" << false;
    QTest::newRow("cmdreview") << int(R::Review) << "Re&view" << "table.bmp" << false;
    QTest::newRow("cmdprint") << int(R::Print) << "&Print" << "printer.bmp" << false;
    QTest::newRow("cmdnavnext") << int(R::NavNext) << "" << "resultset_next.bmp" << false;
}

void TestButtons::looks()
{
    QFETCH(int, role);
    QFETCH(QString, picture);
    // The braces matter: with round brackets this line would declare a function named button
    // instead of creating one.
    cmdbase button{ButtonRole(role)};
    QTEST(button.text(), "text");
    QTEST(button.escape(), "escape");
    // The picture's file name is the failure message, so a picture that could not be loaded is
    // named in the log.
    QVERIFY2(!button.icon().isNull(), qPrintable(picture));
    QCOMPARE(button.objectName(), buttonstyle(ButtonRole(role)).name);
    QCOMPARE(buttonstyle(ButtonRole(role)).picture, picture);
}

void TestButtons::defaultactions()
{
    CountingPage page;
    auto *layout = new QVBoxLayout(&page);
    // Buttons in a plain container still reach the page.
    auto *bar = new QWidget(&page);
    layout->addWidget(bar);
    auto *add = new cmdbase(ButtonRole::Add, bar);
    auto *fresh = new cmdbase(ButtonRole::New, bar);
    auto *del = new cmdbase(ButtonRole::Delete, bar);
    auto *save = new cmdbase(ButtonRole::Save, bar);
    auto *undo = new cmdbase(ButtonRole::Undo, bar);
    auto *edit = new cmdbase(ButtonRole::Edit, bar);
    add->click();
    fresh->click();
    del->click();
    save->click();
    undo->click();
    // Add and New both lead to donew, which makes the count of 2 below.
    edit->click(); // the page has no doedit: nothing happens
    QCOMPARE(page.news, 2);
    QCOMPARE(page.deletes, 1);
    QCOMPARE(page.saves, 1);
    QCOMPARE(page.reverts, 1);
}

// SaveNew saves first and starts a new record only if the save returned true. The refused save
// leaves news at 0; the second click, with the save accepted, brings it to 1.
void TestButtons::savenewafterrefusedsave()
{
    CountingPage page;
    auto *savenew = new cmdbase(ButtonRole::SaveNew, &page);
    page.saveresult = false;
    savenew->click();
    QCOMPARE(page.saves, 1);
    QCOMPARE(page.news, 0);
    page.saveresult = true;
    savenew->click();
    QCOMPARE(page.news, 1);
}

// The holder has no donew. The button must still save, and the step it cannot carry out is passed
// over.
void TestButtons::savenewwithoutdonew()
{
    SaveOnly holder;
    auto *savenew = new cmdbase(ButtonRole::SaveNew, &holder);
    savenew->click();
    QCOMPARE(holder.saves, 1);
}

void TestButtons::escapepressesexit()
{
    test::ScreenDatabase db;
    // Created with new because WA_DeleteOnClose makes the form delete itself when it closes; a
    // local object would then be destroyed twice.
    auto *form = new frmbw;
    form->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(form);
    auto *text = new txtbw(form);
    layout->addWidget(text);
    layout->addWidget(new cmdbase(ButtonRole::Exit, form));
    QSignalSpy destroyed(form, &QObject::destroyed);
    form->show();
    // The text box can take the keyboard focus only once its window is active.
    QVERIFY(QTest::qWaitForWindowActive(form));
    text->setFocus();
    // The key goes to the text box, not to the button. It has to travel on to the form, which
    // presses the button that answers Escape.
    QTest::keyClick(text, Qt::Key_Escape);
    // A form that deletes itself on close does so from the event loop, so the test waits for the
    // destroyed signal. Nothing was changed on the form, so no question may appear.
    QTRY_COMPARE(destroyed.size(), 1);
    QVERIFY(db.prompter().asked().isEmpty());
}

void TestButtons::roleSetAsAFormDoes()
{
    // A form creates the one button class, names it, then sets the role.
    QWidget holder;
    auto *button = new cmdbase(&holder);
    button->setObjectName(QStringLiteral("cmdOK"));
    QVERIFY(button->setProperty("role", QVariant::fromValue(ButtonRole::Save)));
    QCOMPARE(button->role(), ButtonRole::Save);
    // A name set before the role is kept; the role then supplies just the text and the picture.
    QCOMPARE(button->objectName(), QStringLiteral("cmdOK"));
    QCOMPARE(button->text(), QStringLiteral("&Save"));
    QVERIFY(!button->icon().isNull());
    // Without a name of its own the button takes the role's.
    auto *unnamed = new cmdbase(&holder);
    unnamed->setRole(ButtonRole::Exit);
    QCOMPARE(unnamed->objectName(), QStringLiteral("cmdexit"));
    QVERIFY(unnamed->escape());
    // A name that came from a role is not treated as the button's own: it changes from cmdexit to
    // cmdundo with the role, and the Escape setting changes with it.
    unnamed->setRole(ButtonRole::Undo);
    QCOMPARE(unnamed->objectName(), QStringLiteral("cmdundo"));
    QVERIFY(!unnamed->escape());
    // The role is an enum property a designer lists by name.
    const QMetaProperty role = cmdbase::staticMetaObject.property(cmdbase::staticMetaObject.indexOfProperty("role"));
    QVERIFY(role.isEnumType());
    // The enum must be known to the meta-object system for its values to have readable names; a
    // plain number would give no key here.
    QCOMPARE(QString::fromLatin1(role.enumerator().valueToKey(int(ButtonRole::SaveNew))), QStringLiteral("SaveNew"));
}

QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
