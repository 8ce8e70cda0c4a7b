// The editing life cycle on real tables: the mandatory walk and its rules,
// validation messages, the change check over several aliases, delete, and
// the refusal to leave an edit page.

#include "tst_screenfixture.h"

#include "framework/base/cbobw.h"
#include "framework/base/chkbw.h"
#include "framework/base/displaymode.h"
#include "framework/base/frmbw.h"
#include "framework/base/genform.h"
#include "framework/base/pgbw.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/binding/fieldsource.h"
#include "framework/context/contextvalues.h"

#include <QVBoxLayout>

using namespace bw;
using bw::test::filltable;

namespace {

const QString Required = QStringLiteral("Please enter a value for all Mandatory (highlighted) fields.");

// A page editing two tables at once, as a screen would write it.
class TwoTablePage : public pgbw {
public:
    using pgbw::pgbw;
    void dorevert() override
    {
        // calias holds a comma-separated list. The test sets "countries , cont_type", so each part
        // is trimmed before the lookup, and each named table must be open in the session.
        for (const QString &alias : calias().split(QLatin1Char(',')))
            datasession()->cursor(alias.trimmed())->revert(false);
        // The controls still show the edited values until they are refreshed from the reverted
        // rows.
        refresh();
    }
};

// The order matters to the tests: the first row is current after filling, and Canada is the row
// reached by skip(1) or by deleting the first one.
QList<QVariantMap> countries()
{
    return {{{"ctry_cde", "US"}, {"country", "United States"}, {"sort_seq", 1}},
            {{"ctry_cde", "CA"}, {"country", "Canada"}, {"sort_seq", 2}},
            {{"ctry_cde", "GB"}, {"country", "United Kingdom"}, {"sort_seq", 3}}};
}

} // namespace

// Each test makes its own ScreenDatabase, whose prompter records the messages shown and gives the
// queued answers. An answer must be queued before the call that asks, because the question is
// answered inside that call.
class TestLifecycle : public QObject {
    Q_OBJECT
private slots:
    void mandatorywalk_data();
    void mandatorywalk();
    void highlightgoesonrefresh();
    void anotherpagefailsthesave();
    void suppressedmessage();
    void plainformchecksboundcontrolsonly();
    void changecheckaskasonceovertwoaliases();
    void norevertsonlythecurrentrow();
    void deleteonemptytableasksnothing();
    void deleteaskedandanswered_data();
    void deleteaskedandanswered();
    void deleterefusedbyintegrityrule();
    void leavingeditpage_data();
    void leavingeditpage();
};

void TestLifecycle::mandatorywalk_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("usesource");
    QTest::addColumn<QVariant>("value");
    // atend moves countries past its last row before the check. passes is the expected result of
    // chkmandatory, and highlighted tells whether the control takes the mandatory colour.
    QTest::addColumn<bool>("atend");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<bool>("highlighted");

    const QVariant blank = QString();
    QTest::newRow("bound, filled") << "txt" << "M" << "countries.country" << "" << QVariant("Peru") << false << true << false;
    QTest::newRow("bound, empty") << "txt" << "M" << "countries.country" << "" << blank << false << false << true;
    // With no current row there is nothing to fill in, so an empty field does not fail.
    QTest::newRow("bound, table at its end") << "txt" << "M" << "countries.country" << "" << blank << true << true << false;
    // A table that is named but not open makes the control fail, unlike the next row, where the
    // source names no table at all and the control is passed over.
    QTest::newRow("bound, table not open") << "txt" << "M" << "nosuch.country" << "" << blank << false << false << true;
    QTest::newRow("no table part") << "txt" << "M" << "country" << "" << blank << false << true << false;
    // An unbound empty control fails the check but is not coloured, so a failure does not always
    // leave a highlight.
    QTest::newRow("unbound, empty") << "txt" << "M" << "" << "" << blank << false << false << false;
    QTest::newRow("unbound, filled") << "txt" << "M" << "" << "" << QVariant("x") << false << true << false;
    // The usecontrolsource property stands in for a control source that is not set, and the
    // control is then treated as bound, highlight included.
    QTest::newRow("usecontrolsource") << "txt" << "M" << "" << "countries.country" << blank << false << false << true;
    QTest::newRow("optional, empty") << "txt" << "O" << "countries.country" << "" << blank << false << true << false;
    // The mode letter is compared without regard to case.
    QTest::newRow("lower-case m") << "txt" << "m" << "countries.country" << "" << blank << false << false << true;
    // For a numeric key 0 means that nothing has been chosen, so it counts as empty, while 7 in
    // the next row counts as filled.
    QTest::newRow("numeric key 0") << "cbo" << "M" << "contacts.contyp_fk" << "" << QVariant(0) << false << false << true;
    QTest::newRow("numeric key set") << "cbo" << "M" << "contacts.contyp_fk" << "" << QVariant(7) << false << true << false;
    QTest::newRow("check box never checked") << "chk" << "M" << "contacts.follow_flg" << "" << QVariant(false) << false << true << false;
}

void TestLifecycle::mandatorywalk()
{
    QFETCH(QString, control);
    QFETCH(QString, mode);
    QFETCH(QString, source);
    QFETCH(QString, usesource);
    QFETCH(QVariant, value);
    QFETCH(bool, atend);
    // Declared before the form, so the form is destroyed first and the database is still there
    // while it goes.
    test::ScreenDatabase db;
    QVERIFY(db.ready());
    frmbw form;
    QVERIFY(form.opentables(QStringLiteral("countries,contacts")));
    DataSession &ds = *form.datasession();
    QVERIFY(filltable(ds, QStringLiteral("countries"), countries()));
    // contacts gets one row so that the combo box and check box cases have a current row to write
    // to.
    QVERIFY(filltable(ds, QStringLiteral("contacts"), {{{"cont_nme", "Ann"}}}));
    auto *layout = new QVBoxLayout(&form);
    // The container is walked into.
    auto *box = new QWidget(&form);
    layout->addWidget(box);
    auto *inner = new QVBoxLayout(box);
    QWidget *w = nullptr;
    if (control == QLatin1String("txt")) {
        auto *t = new txtbw(box);
        t->setCobjmode(mode);
        t->setControlsource(source);
        w = t;
    } else if (control == QLatin1String("cbo")) {
        auto *c = new cbobw(box);
        // The list offers one item with key 7, the value used by the row "numeric key set".
        c->setrowsource([] { return QList<ComboItem>{{"Phone", 7}}; });
        c->setCobjmode(mode);
        c->setControlsource(source);
        w = c;
    } else {
        auto *c = new chkbw(QStringLiteral("Follow up"), box);
        c->setControlsource(source);
        w = c;
    }
    inner->addWidget(w);
    if (!usesource.isEmpty())
        w->setProperty("usecontrolsource", usesource);
    // Whichever way the control names its field, the test value is written through the same parsed
    // source. "countries.country" reaches the cursor; "nosuch.country" finds no cursor and
    // "country" has no table part, so for those the value goes into the text box instead.
    const FieldSource field(source.isEmpty() ? usesource : source);
    if (Cursor *c = field.cursor(&ds); c && field.hasTable())
        c->setValue(field.field(), value);
    else if (auto *t = qobject_cast<txtbw *>(w))
        t->setText(value.toString());
    // This comes after the value has been written, because there is no current row to write to
    // once the cursor is at its end.
    if (atend)
        ds.cursor(QStringLiteral("countries"))->goEnd();
    form.show();
    // The refresh brings the buffered values into the controls, so that each case starts from a
    // settled screen.
    form.refresh();
    // The walk reads the buffer, not the text on screen.
    if (auto *t = qobject_cast<txtbw *>(w); t && !source.isEmpty())
        t->setText(QStringLiteral("typed, not yet taken"));

    // This has to run before the colour is compared, since it is the walk that sets the highlight.
    // QTEST compares with the named column of the current data row.
    QTEST(form.chkmandatory(), "passes");
    QTEST(displaymode::background(w) == displaymode::mandatory(), "highlighted");
}

void TestLifecycle::highlightgoesonrefresh()
{
    test::ScreenDatabase db;
    frmbw form;
    QVERIFY(form.opentables(QStringLiteral("countries")));
    // The row is given no country, so the mandatory field bound to it is empty from the start.
    QVERIFY(filltable(*form.datasession(), QStringLiteral("countries"), {{{"ctry_cde", "US"}}}));
    auto *name = new txtbw(&form);
    name->setCobjmode(QStringLiteral("M"));
    name->setControlsource(QStringLiteral("countries.country"));
    // Unlike chkmandatory alone, validateform also shows the message, which the prompter records.
    QVERIFY(!form.validateform());
    QCOMPARE(db.prompter().asked().size(), 1);
    QCOMPARE(db.prompter().asked().first().text, Required);
    QCOMPARE(db.prompter().asked().first().title, QStringLiteral("Required Fields"));
    QCOMPARE(db.prompter().asked().first().icon, Icon::Exclamation);
    QCOMPARE(displaymode::background(name), displaymode::mandatory());
    form.refresh();
    // The field is still empty, yet the colour is gone: the highlight marks the result of the last
    // check, not the present state of the field.
    QCOMPARE(displaymode::background(name), displaymode::white());
}

void TestLifecycle::anotherpagefailsthesave()
{
    test::ScreenDatabase db;
    frmbw form;
    QVERIFY(form.opentables(QStringLiteral("countries")));
    QVERIFY(filltable(*form.datasession(), QStringLiteral("countries"), countries()));
    auto *frame = new pgfbw(&form);
    pgbw *first = frame->addpage(QStringLiteral("Details"));
    pgbw *second = frame->addpage(QStringLiteral("More"));
    first->setCalias(QStringLiteral("countries"));
    // The field on the first page has a value in every row, so that page would pass by itself.
    // Only the empty field on the second page can refuse the save.
    auto *code = new txtbw(first);
    code->setCobjmode(QStringLiteral("M"));
    code->setControlsource(QStringLiteral("countries.ctry_cde"));
    auto *name = new txtbw(second);
    name->setCobjmode(QStringLiteral("M"));
    name->setControlsource(QStringLiteral("countries.country"));
    Cursor *c = form.datasession()->cursor(QStringLiteral("countries"));
    // Emptying the country gives the mandatory field something to fail on and also leaves a
    // pending change, which must still be there after the refused save.
    c->setValue(QStringLiteral("country"), QString());
    QVERIFY(!first->dosave());
    QCOMPARE(displaymode::background(name), displaymode::mandatory());
    QVERIFY2(c->hasPending(), "nothing was committed");
    QCOMPARE(db.prompter().asked().size(), 1);
}

void TestLifecycle::suppressedmessage()
{
    test::ScreenDatabase db;
    frmbw form;
    // No table is opened, since an unbound mandatory control is enough to make the page fail.
    auto *frame = new pgfbw(&form);
    pgbw *page = frame->addpage(QStringLiteral("Details"));
    auto *text = new txtbw(page);
    text->setCobjmode(QStringLiteral("M"));
    ContextScope scope;
    // The context value silences only the message; validatedata still returns false.
    scope.declare(QStringLiteral("plSuppressValidationMessage"), true);
    QVERIFY(!page->validatedata());
    QVERIFY(db.prompter().asked().isEmpty());
}

void TestLifecycle::plainformchecksboundcontrolsonly()
{
    test::ScreenDatabase db;
    genform form;
    QVERIFY(form.opentables(QStringLiteral("countries")));
    QVERIFY(filltable(*form.datasession(), QStringLiteral("countries"), {{{"ctry_cde", "US"}}}));
    form.setCalias(QStringLiteral("countries"));
    auto *unbound = new txtbw(&form);
    unbound->setCobjmode(QStringLiteral("M"));
    // A genform passes over an unbound control even when it is mandatory and empty. On a frmbw the
    // same control fails, as the row "unbound, empty" of mandatorywalk shows.
    QVERIFY(form.chkmandatory());
    auto *bound = new txtbw(&form);
    bound->setCobjmode(QStringLiteral("M"));
    bound->setControlsource(QStringLiteral("countries.country"));
    QVERIFY(!form.dosave());
    // The single message comes from the refused save, so the earlier chkmandatory call showed
    // none.
    QCOMPARE(db.prompter().asked().size(), 1);
    QCOMPARE(displaymode::background(bound), displaymode::mandatory());
}

void TestLifecycle::changecheckaskasonceovertwoaliases()
{
    test::ScreenDatabase db;
    frmbw form;
    QVERIFY(form.opentables(QStringLiteral("countries,cont_type")));
    DataSession &ds = *form.datasession();
    QVERIFY(filltable(ds, QStringLiteral("countries"), countries()));
    QVERIFY(filltable(ds, QStringLiteral("cont_type"), {{{"contyp_dsc", "Phone"}}}));
    auto *frame = new pgfbw(&form);
    // addpage hands back a plain pgbw, so the derived page is made here and added as a tab
    // directly.
    auto *page = new TwoTablePage(frame);
    frame->addTab(page, QStringLiteral("Details"));
    // The blanks around the comma have to be trimmed off before the names can match open tables.
    page->setCalias(QStringLiteral("countries , cont_type"));

    // Only the second has changes: it is found and asked about.
    ds.cursor(QStringLiteral("cont_type"))->setValue(QStringLiteral("contyp_dsc"), QStringLiteral("E-mail"));
    db.prompter().queue(Answer::No);
    // Answering No still returns true: the changes are dropped and the caller may go on.
    QVERIFY(page->checkforchanges());
    QCOMPARE(db.prompter().asked().size(), 1);
    QCOMPARE(db.prompter().asked().first().text, QStringLiteral("Do you want to save changes?"));
    QCOMPARE(db.prompter().asked().first().title, QStringLiteral("Save Changes"));
    QVERIFY(!ds.cursor(QStringLiteral("cont_type"))->hasPending());

    // Both have changes: one question.
    db.prompter().clear();
    // The earlier messages have been cleared, so the count below covers this round only. Two
    // changed tables must give one question, not one for each.
    ds.cursor(QStringLiteral("countries"))->setValue(QStringLiteral("country"), QStringLiteral("USA"));
    ds.cursor(QStringLiteral("cont_type"))->setValue(QStringLiteral("contyp_dsc"), QStringLiteral("Fax"));
    db.prompter().queue(Answer::No);
    QVERIFY(page->checkforchanges());
    QCOMPARE(db.prompter().asked().size(), 1);

    // Nothing pending: nothing asked.
    db.prompter().clear();
    // With no pending changes the check returns true without asking.
    QVERIFY(page->checkforchanges());
    QVERIFY(db.prompter().asked().isEmpty());
}

void TestLifecycle::norevertsonlythecurrentrow()
{
    test::ScreenDatabase db;
    frmbw form;
    QVERIFY(form.opentables(QStringLiteral("countries")));
    Cursor *c = filltable(*form.datasession(), QStringLiteral("countries"), countries());
    QVERIFY(c);
    auto *frame = new pgfbw(&form);
    pgbw *page = frame->addpage(QStringLiteral("Details"));
    page->setCalias(QStringLiteral("countries"));
    // Two rows are changed and the cursor is left on the second, so one pending change belongs to
    // the current row and one does not.
    c->setValue(QStringLiteral("country"), QStringLiteral("Changed 1"));
    c->skip(1);
    c->setValue(QStringLiteral("country"), QStringLiteral("Changed 2"));
    db.prompter().queue(Answer::No);
    QVERIFY(page->checkforchanges());
    // The second row is back to its stored value, while the first keeps "Changed 1". That is the
    // one change still counted as pending.
    QCOMPARE(c->value(QStringLiteral("country")).toString(), QStringLiteral("Canada"));
    QCOMPARE(c->pendingCount(), 1);
    c->goTop();
    QCOMPARE(c->value(QStringLiteral("country")).toString(), QStringLiteral("Changed 1"));
}

void TestLifecycle::deleteonemptytableasksnothing()
{
    test::ScreenDatabase db;
    frmbw form;
    QVERIFY(form.opentables(QStringLiteral("countries")));
    auto *frame = new pgfbw(&form);
    pgbw *page = frame->addpage(QStringLiteral("List"));
    page->setCalias(QStringLiteral("countries"));
    // The table has no rows yet, so there is no record to delete and no question to ask.
    page->dodelete();
    QVERIFY(db.prompter().asked().isEmpty());
    QVERIFY(filltable(*form.datasession(), QStringLiteral("countries"), countries()));
    // The same holds for a table with rows when its cursor stands past the last one: no row is
    // selected.
    form.datasession()->cursor(QStringLiteral("countries"))->goEnd();
    page->dodelete();
    QVERIFY(db.prompter().asked().isEmpty());
}

void TestLifecycle::deleteaskedandanswered_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("rowsafter");
    QTest::addColumn<QString>("currentafter");
    // Deleting the United States leaves two of the three rows and makes Canada current. The answer
    // is kept as an int and cast back to Answer when it is queued.
    QTest::newRow("yes: gone, next row current") << int(Answer::Yes) << 2 << "Canada";
    QTest::newRow("no: nothing changes") << int(Answer::No) << 3 << "United States";
}

void TestLifecycle::deleteaskedandanswered()
{
    QFETCH(int, answer);
    test::ScreenDatabase db;
    frmbw form;
    QVERIFY(form.opentables(QStringLiteral("countries")));
    Cursor *c = filltable(*form.datasession(), QStringLiteral("countries"), countries());
    auto *frame = new pgfbw(&form);
    pgbw *page = frame->addpage(QStringLiteral("List"));
    page->setCalias(QStringLiteral("countries"));
    db.prompter().queue(Answer(answer));
    page->dodelete();
    QCOMPARE(db.prompter().asked().size(), 1);
    QCOMPARE(db.prompter().asked().first().text, QStringLiteral("Delete the selected record?"));
    QCOMPARE(db.prompter().asked().first().title, QStringLiteral("Confirm Deletion"));
    QCOMPARE(db.prompter().asked().first().buttons, Buttons::YesNo);
    QTEST(c->count(), "rowsafter");
    QTEST(c->value(QStringLiteral("country")).toString(), "currentafter");
    // The deletion is carried through at once and does not wait as a pending change for a later
    // save.
    QVERIFY(!c->hasPending());
    // The rows are counted in the store itself, since the cursor's own count would not show
    // whether the deletion got that far.
    QTEST(int(Store::shared()->select(QStringLiteral("SELECT ctry_cde FROM countries")).rows.size()), "rowsafter");
}

void TestLifecycle::deleterefusedbyintegrityrule()
{
    test::ScreenDatabase db;
    frmbw form;
    QVERIFY(form.opentables(QStringLiteral("cont_type,contacts")));
    DataSession &ds = *form.datasession();
    Cursor *types = filltable(ds, QStringLiteral("cont_type"), {{{"contyp_dsc", "Phone"}}});
    QVERIFY(types);
    // The key was not among the values filled in, so it is read back from the cursor. The contact
    // below needs it to refer to this type.
    const qint64 key = types->value(QStringLiteral("contyp_pk")).toLongLong();
    QVERIFY(filltable(ds, QStringLiteral("contacts"), {{{"contyp_fk", key}, {"cont_nme", "Ann"}}}));
    auto *frame = new pgfbw(&form);
    pgbw *page = frame->addpage(QStringLiteral("List"));
    page->setCalias(QStringLiteral("cont_type"));
    db.prompter().queue(Answer::Yes);
    // The user agrees, but a contact still refers to this type, so the deletion is refused.
    page->dodelete();
    QCOMPARE(types->count(), 1);
    // A refused deletion must be undone in the cursor as well. If the row stayed marked or
    // pending, the next save would run into the same refusal.
    QVERIFY(!types->isDeleted());
    QVERIFY(!types->hasPending());
    QCOMPARE(types->value(QStringLiteral("contyp_dsc")).toString(), QStringLiteral("Phone"));
}

void TestLifecycle::leavingeditpage_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pageafter");
    // An empty name fails the mandatory check, so the save is refused and the edit page, index 1,
    // stays current.
    QTest::newRow("yes, save refused: stays") << int(Answer::Yes) << "" << 1;
    QTest::newRow("yes, saved: leaves") << int(Answer::Yes) << "Peru" << 0;
    // The name is empty here too, but reverting needs no valid value, so the page can be left.
    QTest::newRow("no: reverted, leaves") << int(Answer::No) << "" << 0;
}

void TestLifecycle::leavingeditpage()
{
    QFETCH(int, answer);
    QFETCH(QString, name);
    test::ScreenDatabase db;
    frmbw form;
    QVERIFY(form.opentables(QStringLiteral("countries")));
    Cursor *c = filltable(*form.datasession(), QStringLiteral("countries"), countries());
    auto *layout = new QVBoxLayout(&form);
    auto *frame = new pgfbw(&form);
    layout->addWidget(frame);
    pgbw *list = frame->addpage(QStringLiteral("List"));
    pgbw *detail = frame->addpage(QStringLiteral("Details"));
    list->setCalias(QStringLiteral("countries"));
    detail->setCalias(QStringLiteral("countries"));
    // This marks the page as an edit page, which is what makes leaving it depend on the pending
    // changes.
    detail->setLedittab(true);
    auto *field = new txtbw(detail);
    field->setCobjmode(QStringLiteral("M"));
    field->setControlsource(QStringLiteral("countries.country"));
    form.show();
    QVERIFY(frame->setactivepage(1));
    field->setText(name);
    // setText does not emit textEdited, which Qt sends only for typing by the user. The test emits
    // it so that the text is taken into the cursor as a pending change.
    emit field->textEdited(name);
    QVERIFY(c->hasPending());
    db.prompter().queue(Answer(answer));
    // The question is asked and answered inside this call, which may put the old page back before
    // it returns.
    frame->setCurrentIndex(0);
    QTEST(frame->currentIndex(), "pageafter");
    // The tab widget's own index and the frame's record of the active page must agree, also after
    // a refused move.
    QTEST(frame->activepageindex(), "pageafter");
    QFETCH(int, pageafter);
    // Changes stay pending only where the page was not left; both saving and reverting clear them.
    QCOMPARE(c->hasPending(), pageafter == 1);
    // Leaving a page that is not an edit page never asks.
    db.prompter().clear();
    frame->setCurrentIndex(pageafter == 0 ? 1 : 0);
    // Where the save was refused, the move above started from the edit page, which may well ask,
    // so only the other rows are checked.
    if (pageafter == 0)
        QVERIFY(db.prompter().asked().isEmpty());
}

QTEST_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
