// Lookup combos on real lookup tables: menu compositions, Add New with
// Cancel, OK and the close box, keys from the key table, Edit, Delete
// refused by an integrity rule, and the manage entries.

#include "tst_screenfixture.h"

#include "framework/base/cbobw.h"
#include "framework/base/frmbw.h"
#include "framework/base/txtbw.h"
#include "framework/buttons/cmdbase.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/cboaed.h"
#include "framework/lookup/frmlookup.h"
#include "framework/lookup/mnucombo.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

using namespace bw;
using bw::test::filltable;

namespace {

// Keeps the order of the entries, so comparing the result checks both which entries are there and
// how they are arranged.
QStringList captions(const QList<MenuEntry> &entries)
{
    QStringList list;
    for (const MenuEntry &e : entries)
        list.append(e.caption);
    return list;
}

// The visibility test skips a dialog that has been closed but not yet destroyed, which could
// otherwise be taken for the one just opened. Returns null while none is showing.
frmlookup *opendialog()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (auto *d = qobject_cast<frmlookup *>(w); d && d->isVisible())
            return d;
    }
    return nullptr;
}

// Runs `step` on the lookup dialog once it is open.
void whendialogopens(std::function<void(frmlookup *)> step)
{
    // showmenu blocks while the dialog is open, so the step has to be scheduled before that call
    // and runs inside the dialog's own event loop. If the dialog is not up yet, the timer is set
    // again. The step is captured by value because this function returns before it runs, and it
    // must close the dialog or showmenu will not return.
    QTimer::singleShot(0, [step] {
        if (frmlookup *d = opendialog())
            step(d);
        else
            whendialogopens(step);
    });
}

// A form with one contact, Ann, whose type is Phone, and a combo bound to that type. A
// ScreenDatabase has to exist before it is built, as the form opens its tables in the constructor.
struct Screen {
    explicit Screen(bool getpk = false)
    {
        form.opentables(QStringLiteral("contacts,cont_type"));
        DataSession &ds = *form.datasession();
        types = filltable(ds, QStringLiteral("cont_type"), {{{"contyp_dsc", "Phone"}}, {{"contyp_dsc", "Letter"}}});
        // The cursor must stand on the first filled row here, so that this is the key of Phone and
        // not of Letter. Ann's row is then given that key, which is why the tests expect the combo
        // to start on Phone.
        phone = types->value(QStringLiteral("contyp_pk")).toLongLong();
        contacts = filltable(ds, QStringLiteral("contacts"), {{{"cont_nme", "Ann"}, {"contyp_fk", phone}}});
        auto *layout = new QVBoxLayout(&form);
        combo = new cboaed(&form);
        layout->addWidget(combo);
        // The arguments are the table, the field shown and the field stored. The control source
        // below is the contact's foreign key, so choosing an entry writes a key to the contact and
        // not the visible text.
        combo->setlookuptable(QStringLiteral("cont_type"), QStringLiteral("contyp_dsc"), QStringLiteral("contyp_pk"));
        combo->setControlsource(QStringLiteral("contacts.contyp_fk"));
        combo->setLallownew(true);
        combo->setLallowedit(true);
        combo->setLallowdelete(true);
        // Off unless a test asks for it; keyfromkeytable turns it on to have new entries take
        // their key from the key table.
        combo->setLgetpk(getpk);
        combo->setCformtocall(QStringLiteral("frmlookup"));
        form.show();
        form.refresh();
    }
    // The form is held by value and owns the combo as its child. The cursors come from the form's
    // session, so none of these pointers is deleted here or may be used once the form is gone.
    frmbw form;
    Cursor *types = nullptr;
    Cursor *contacts = nullptr;
    cboaed *combo = nullptr;
    qint64 phone = 0;
};

} // namespace

// The menu tests work on loose combos or on none. The others build a database and a Screen, then
// drive showmenu with a chooser that returns a fixed choice: 1 adds, 2 edits, 3 deletes and 0
// picks nothing.
class TestLookup : public QObject {
    Q_OBJECT
private slots:
    void menus_data();
    void menus();
    void managemenu_data();
    void managemenu();
    void menuwithoutcombo();
    void addnewcancelthenok();
    void closeboxdiscards();
    void keyfromkeytable();
    void editselection();
    void deleterefusedbyintegrityrule();
    void nochoicechangesnothing();
    void manageopensthescreenmodal();
};

// What the menu would contain and whether it is shown are separate columns because they can
// differ: with delete alone there is one entry and still no menu.
void TestLookup::menus_data()
{
    QTest::addColumn<bool>("allownew");
    QTest::addColumn<bool>("allowedit");
    QTest::addColumn<bool>("allowdelete");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QString>("lookupname");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("shown");
    QTest::newRow("all three") << true << true << true << false << "" << QStringList{"Add New", "Edit Selection", "Delete Selection"} << true;
    QTest::newRow("delete only: no menu") << false << false << true << false << "" << QStringList{"Delete Selection"} << false;
    // With adding allowed, the manage entry gives way even though manage is on and a name is set.
    // It takes all three permissions being off, as in the next two rows, for it to appear.
    QTest::newRow("manage and new") << true << false << false << true << "Types" << QStringList{"Add New"} << true;
    // An empty lookup name falls back to the word Selection; the next row puts the name in its
    // place.
    QTest::newRow("manage, no name") << false << false << false << true << "" << QStringList{"Manage Selection"} << true;
    QTest::newRow("manage, named") << false << false << false << true << "Types" << QStringList{"Manage Types"} << true;
    QTest::newRow("edit only") << false << true << false << false << "" << QStringList{"Edit Selection"} << true;
    QTest::newRow("nothing") << false << false << false << false << "" << QStringList{} << false;
}

void TestLookup::menus()
{
    QFETCH(bool, allownew);
    QFETCH(bool, allowedit);
    QFETCH(bool, allowdelete);
    QFETCH(bool, manage);
    QFETCH(QString, lookupname);
    QFETCH(QStringList, entries);
    cboaed combo;
    combo.setLallownew(allownew);
    combo.setLallowedit(allowedit);
    combo.setLallowdelete(allowdelete);
    combo.setLmanage(manage);
    combo.setClookupname(lookupname);
    QCOMPARE(captions(mnucomboentries(&combo)), entries);
    bool shown = false;
    // The chooser runs when a menu is about to be shown, so reaching it is the proof of showing.
    // Returning 0 means no choice, so nothing further happens to this combo, which has no table
    // behind it.
    ScopedMenuChooser chooser([&shown](const QList<MenuEntry> &) {
        shown = true;
        return 0;
    });
    combo.showmenu();
    QTEST(shown, "shown");
    QCOMPARE(combo.toolTip(), QStringLiteral("Right-click to Add, Edit, or Delete"));
}

// The plain combo has a menu of its own, with a different fallback: an empty name gives Manage
// Lookups here, where the other combo says Manage Selection. A name without the manage flag gives
// no entries.
void TestLookup::managemenu_data()
{
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QString>("lookupname");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("no name") << true << "" << QStringList{"Manage Lookups"};
    QTest::newRow("named") << true << "Countries" << QStringList{"Manage Countries"};
    QTest::newRow("not managed") << false << "Countries" << QStringList{};
}

void TestLookup::managemenu()
{
    QFETCH(bool, manage);
    QFETCH(QString, lookupname);
    cbobw combo;
    combo.setLmanage(manage);
    combo.setClookupname(lookupname);
    QTEST(captions(mnucombo_bwentries(&combo)), "entries");
    // With no combo to ask, the entry is offered under its fallback name.
    QCOMPARE(captions(mnucombo_bwentries(nullptr)), QStringList{"Manage Lookups"});
}

// Without a combo the permissions are read from context values, and one that is not declared
// counts as allowed. Declaring pledit as false therefore removes the edit entry and leaves the
// other two.
void TestLookup::menuwithoutcombo()
{
    QCOMPARE(captions(mnucomboentries(nullptr)), (QStringList{"Add New", "Edit Selection", "Delete Selection"}));
    QCOMPARE(mnucomboentries(nullptr).first().picture, QStringLiteral("add.bmp"));
    ContextScope scope;
    scope.declare(QStringLiteral("pledit"), false);
    QCOMPARE(captions(mnucomboentries(nullptr)), (QStringList{"Add New", "Delete Selection"}));
    // Picks the last of the two remaining entries. Its choice is still 3, because the numbers
    // belong to the actions and do not shift when an entry drops out.
    ScopedMenuChooser chooser([](const QList<MenuEntry> &entries) { return entries.last().choice; });
    // Reset first, so that the 3 read below can only have been set by mnucombo.
    context::set(QStringLiteral("pnMenuChoice"), 0);
    mnucombo();
    QCOMPARE(int(context::number(QStringLiteral("pnMenuChoice"))), 3);
}

// Both passes use the same Screen, so the second also shows that a cancelled entry leaves nothing
// behind to upset the next one.
void TestLookup::addnewcancelthenok()
{
    test::ScreenDatabase db;
    Screen s;
    ScopedMenuChooser chooser([](const QList<MenuEntry> &) { return 1; });
    QCOMPARE(s.combo->count(), 2);
    QCOMPARE(s.combo->currentText(), QStringLiteral("Phone"));

    // Cancel: nothing new anywhere.
    whendialogopens([](frmlookup *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Lookup Details"));
        QTest::keyClicks(d->txtLookup(), QStringLiteral("Fax"));
        d->cmdCancel()->click();
    });
    s.combo->showmenu();
    QCOMPARE(s.combo->count(), 2);
    QCOMPARE(s.combo->currentText(), QStringLiteral("Phone"));
    // Neither cursor may hold a change: the row meant for Fax is dropped and the contact keeps its
    // old type.
    QVERIFY(!s.types->hasPending());
    QVERIFY(!s.contacts->hasPending());

    // OK: first refused while empty, then the new entry is stored and chosen.
    whendialogopens([&db](frmlookup *d) {
        // Clicking OK on an empty box asks for a value and leaves the dialog open, so the same
        // step can go on to type one and click again.
        d->cmdOK()->click();
        QVERIFY(d->isVisible());
        QCOMPARE(db.prompter().asked().last().text, QStringLiteral("Please enter a Lookup value."));
        QCOMPARE(db.prompter().asked().last().title, QStringLiteral("Required Field"));
        QTest::keyClicks(d->txtLookup(), QStringLiteral("E-mail"));
        d->cmdOK()->click();
    });
    s.combo->showmenu();
    QCOMPARE(s.combo->count(), 3);
    QCOMPARE(s.combo->currentText(), QStringLiteral("E-mail"));
    QVERIFY(!s.types->hasPending());
    const qint64 key = s.combo->value().toLongLong();
    // The comparison with Phone's key shows that the combo moved to a new row and did not just
    // show new text.
    QVERIFY(key > s.phone);
    QCOMPARE(s.contacts->value(QStringLiteral("contyp_fk")).toLongLong(), key);
    // The dialog's OK has already saved the new type, but the contact's row is committed
    // separately. It has to be committed here before the queries can find the key in the stored
    // contact.
    QVERIFY(s.contacts->commit(false, false).ok());
    QCOMPARE(Store::shared()->select(QStringLiteral("SELECT contyp_fk FROM contacts")).rows.first().first().toLongLong(), key);
    QCOMPARE(Store::shared()->select(QStringLiteral("SELECT contyp_dsc FROM cont_type WHERE contyp_pk = ?"), {key})
                 .rows.first().first().toString(),
             QStringLiteral("E-mail"));
}

// Closing the window with text already typed must end like Cancel: two entries, nothing pending
// and Phone still chosen.
void TestLookup::closeboxdiscards()
{
    test::ScreenDatabase db;
    Screen s;
    ScopedMenuChooser chooser([](const QList<MenuEntry> &) { return 1; });
    whendialogopens([](frmlookup *d) {
        QTest::keyClicks(d->txtLookup(), QStringLiteral("Telex"));
        d->close();
    });
    s.combo->showmenu();
    QCOMPARE(s.combo->count(), 2);
    QVERIFY(!s.types->hasPending());
    QCOMPARE(s.combo->currentText(), QStringLiteral("Phone"));
}

void TestLookup::keyfromkeytable()
{
    test::ScreenDatabase db;
    Screen s(true);
    DataSession &ds = *s.form.datasession();
    // Draws one key just before the entry is added. If this gives 12, Visit must get 13, which
    // shows that the dialog draws from the same sequence and takes exactly one key.
    const qint64 before = newid(ds, QStringLiteral("cont_type"), QStringLiteral("contyp_pk"));
    ScopedMenuChooser chooser([](const QList<MenuEntry> &) { return 1; });
    whendialogopens([](frmlookup *d) {
        QTest::keyClicks(d->txtLookup(), QStringLiteral("Visit"));
        d->cmdOK()->click();
    });
    s.combo->showmenu();
    QCOMPARE(s.combo->currentText(), QStringLiteral("Visit"));
    QCOMPARE(s.combo->value().toLongLong(), before + 1);
}

void TestLookup::editselection()
{
    test::ScreenDatabase db;
    Screen s;
    ScopedMenuChooser chooser([](const QList<MenuEntry> &) { return 2; });
    whendialogopens([](frmlookup *d) {
        // The dialog opens on the chosen entry's text. It is selected before typing so that the
        // new word replaces it instead of being added to it.
        QCOMPARE(d->txtLookup()->text(), QStringLiteral("Phone"));
        d->txtLookup()->selectAll();
        QTest::keyClicks(d->txtLookup(), QStringLiteral("Telephone"));
        d->cmdOK()->click();
    });
    s.combo->showmenu();
    QCOMPARE(s.combo->currentText(), QStringLiteral("Telephone"));
    // Still two entries: the existing row was renamed, not joined by a second one.
    QCOMPARE(s.combo->count(), 2);
    QVERIFY(!s.types->hasPending());
}

// Phone is used by Ann's contact, so the rule blocks its deletion; Letter is used by nobody and
// can go.
void TestLookup::deleterefusedbyintegrityrule()
{
    test::ScreenDatabase db;
    Screen s;
    ScopedMenuChooser chooser([](const QList<MenuEntry> &) { return 3; });
    // A single answer is queued, for the confirmation. The refusal that follows is a plain notice,
    // which makes two prompts in all.
    db.prompter().queue(Answer::Yes);
    s.combo->showmenu();
    QCOMPARE(db.prompter().asked().size(), 2);
    QCOMPARE(db.prompter().asked().first().text, QStringLiteral("Do you want to delete the selected record?"));
    QCOMPARE(db.prompter().asked().last().text, QStringLiteral("This item could not be deleted."));
    QCOMPARE(db.prompter().asked().last().title, QStringLiteral("Cannot Delete"));
    QCOMPARE(db.prompter().asked().last().icon, Icon::Stop);
    QCOMPARE(s.combo->count(), 2);
    QCOMPARE(s.combo->currentText(), QStringLiteral("Phone"));
    // A refused delete must also be taken back in the cursor, or the row would stay marked for a
    // later save.
    QVERIFY(!s.types->hasPending());

    // An entry nobody uses goes.
    db.prompter().clear();
    s.combo->setCurrentIndex(s.combo->findText(QStringLiteral("Letter")));
    db.prompter().queue(Answer::Yes);
    s.combo->showmenu();
    // One prompt this time: the confirmation, with no refusal after it.
    QCOMPARE(db.prompter().asked().size(), 1);
    QCOMPARE(s.combo->count(), 1);
    QCOMPARE(Store::shared()->select(QStringLiteral("SELECT contyp_pk FROM cont_type")).rows.size(), 1);
}

// Dismissing the menu must leave the data alone and raise no prompt. The prompter would have
// recorded a question had any action started.
void TestLookup::nochoicechangesnothing()
{
    test::ScreenDatabase db;
    Screen s;
    ScopedMenuChooser chooser([](const QList<MenuEntry> &) { return 0; });
    s.combo->showmenu();
    QCOMPARE(s.combo->count(), 2);
    QVERIFY(!s.types->hasPending());
    QVERIFY(!s.contacts->hasPending());
    QVERIFY(db.prompter().asked().isEmpty());
}

void TestLookup::manageopensthescreenmodal()
{
    test::ScreenDatabase db;
    Screen s;
    bool modal = false;
    Launcher::instance().registerScreen(QStringLiteral("frmtypes"), [&modal, &s](Failure &) {
        modal = context::flag(QStringLiteral("plModal"));
        // The managing screen adds a type of its own and closes.
        Cursor *types = s.form.datasession()->cursor(QStringLiteral("cont_type"));
        types->append();
        types->setValue(QStringLiteral("contyp_dsc"), QStringLiteral("Meeting"));
        types->commit(false, false);
        auto *screen = new QWidget;
        // The close is put off to the event loop so that the factory can first return the widget.
        // Until the screen closes, showmenu does not come back.
        QTimer::singleShot(0, screen, &QWidget::close);
        return screen;
    });
    // With all three permissions off, Manage is the sole entry, so taking the first one below is
    // sure to pick it. Were adding still allowed, the first entry would be Add New.
    s.combo->setLallownew(false);
    s.combo->setLallowedit(false);
    s.combo->setLallowdelete(false);
    s.combo->setLmanage(true);
    s.combo->setCformtocall(QStringLiteral("frmtypes"));
    ScopedMenuChooser chooser([](const QList<MenuEntry> &entries) { return entries.first().choice; });
    s.combo->showmenu();
    QVERIFY(modal);
    QVERIFY(!context::flag(QStringLiteral("plModal")));
    // Phone, Letter and the Meeting added by the other screen: the combo reloads its list after
    // that screen closes.
    QCOMPARE(s.combo->count(), 3);
}

QTEST_MAIN(TestLookup)
#include "tst_lookup.moc"
