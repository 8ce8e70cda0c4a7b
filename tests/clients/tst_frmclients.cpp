/*
 * Drives the client screen with key presses, clicks and direct page calls, then checks what its
 * pages show and which rows reach the test store. Tests fill a Studio with rows before a screen
 * opens, and context values decide whether that screen starts on its list, on one record or in add
 * mode. Answers to questions are queued, and handlers for screens opened by a click are
 * registered, before the step that needs them. A new client's key travels back through a context
 * value that the calling side declared beforehand. The last two tests start from the sessions
 * screen and reach the client screen from there.
 */
#include "scheduling/schedfixture.h"
#include "scheduling/screenhelper.h"

#include "clients/clients/clientdetailspage.h"
#include "clients/clients/clienthistory.h"
#include "clients/clients/clientinfopage.h"
#include "clients/clients/clientlinks.h"
#include "clients/clients/clientlinkspage.h"
#include "clients/clients/clientlistpage.h"
#include "clients/clients/clientprojectspage.h"
#include "clients/clients/clientscreens.h"
#include "clients/clients/clientsessionspage.h"
#include "clients/clients/frmclients.h"
#include "clients/clients/linkdetailspage.h"
#include "clients/clients/linklistpage.h"
#include "clients/reference/getformat.h"
#include "data/cursor/cursor.h"
#include "framework/app/appvalues.h"
#include "framework/base/cbobw.h"
#include "framework/base/edtbw.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/context/contextvalues.h"
#include "framework/controls/maskededit.h"
#include "framework/grid/gengrid.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/shortcutmenu.h"
#include "output/email/frmemail.h"
#include "scheduling/screens/clientcombo.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/screens/schedulingscreens.h"
#include "scheduling/screens/sessiondetailspage.h"

#include "support/tempworkdir.h"
#include "support/urlcatcher.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace bw;

namespace {

// Searches the page's whole widget tree by object name and yields null when no such button exists.
// Callers pass the result on unchecked, so the name has to match the object name exactly.
QPushButton *button(QWidget *page, const char *name)
{
    return page->findChild<QPushButton *>(QLatin1String(name));
}

// Seeds the rows that the tests rely on: two countries, of which only US has input formats. Tests
// switch between US and XX to compare masked boxes with free ones.
struct Studio {
    test::StudioData data;
    Studio()
    {
        data.add(QStringLiteral("countries"), {{QStringLiteral("ctry_cde"), QStringLiteral("US")},
                                               {QStringLiteral("country"), QStringLiteral("United States")},
                                               {QStringLiteral("sort_seq"), 1}});
        // XX gets no ctry_cfg rows, which makes it the case where the phone and state boxes must
        // lose their masks.
        data.add(QStringLiteral("countries"), {{QStringLiteral("ctry_cde"), QStringLiteral("XX")},
                                               {QStringLiteral("country"), QStringLiteral("Nowhere")},
                                               {QStringLiteral("sort_seq"), 2}});
        // With this mask the digits 5551234567 show as (555) 123-4567, while the store receives
        // the bare digits. The state mask below turns a typed "ny" into "NY".
        format(formatkind::Phone, QStringLiteral("(999) 999-9999"));
        format(formatkind::PostalCode, QStringLiteral("99999-9999"));
        format(formatkind::State, QStringLiteral("!AA"));
        // This is the country that a client stored without one takes on when it is shown. That
        // default counts as a pending change, which is why several tests queue an answer before
        // leaving the details page.
        app::setGccountry(QStringLiteral("US"));
    }
    // Writes one format row, always for US. The kind goes to cfgfld_fk and selects the field that
    // the mask in cfgfmt_dsc applies to.
    void format(int kind, const QString &mask)
    {
        data.add(QStringLiteral("ctry_cfg"), {{QStringLiteral("ctry_cde"), QStringLiteral("US")},
                                              {QStringLiteral("cfgfld_fk"), kind},
                                              {QStringLiteral("cfgfmt_dsc"), mask}});
    }
};

// The screen as another screen opens it with context values.
struct Opened {
    // Declared ahead of the form, so it is destroyed after it. The context values therefore still
    // exist while the form is being torn down.
    ContextScope scope;
    std::unique_ptr<frmclients> form;
    // The callback fills the scope before the form is constructed, so the values are in place when
    // the form starts. Without a callback the screen opens on its list.
    explicit Opened(std::function<void(ContextScope &)> declare = {})
    {
        // Calling an empty std::function throws, so the default argument has to be skipped here.
        if (declare)
            declare(scope);
        form = std::make_unique<frmclients>();
        form->show();
    }
    // The cursor belongs to the form's client set; use it only while this object lives.
    Cursor *clients() const { return form->clientset().clients(); }
};

// Typing any text, characters beyond ASCII too, as key presses.
void type(QWidget *w, const QString &text)
{
    // Sends one press and release pair per UTF-16 unit. A character outside the basic plane would
    // arrive as two halves, so the tests keep to characters that fit one unit, such as "ë" and
    // "日".
    for (const QChar ch : text) {
        // The key code is left unknown and the character travels as the event's text, which is
        // what an edit box inserts. The event goes straight to the widget, so keyboard focus is
        // not required.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

} // namespace

class tst_frmclients : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots. Both sets of screens are registered because
    // the tests open sessions from clients and clients from sessions.
    void initTestCase()
    {
        registerschedulingscreens();
        registerclientscreens();
    }
    void opensOnOneClient();
    void captionFollowsPages();
    void mandatoryFieldsAreNameAndCountry();
    void countryDefaultAndFormats();
    void storedValueThatDoesNotFitIsKept();
    void phoneTypedWithLetters();
    void findBoxMovesTheList();
    void findOnDetailsTakesFoundCountry();
    void addModeHandsKeyBack();
    void addModeClosedHandsNothingBack();
    void addPrefilledFromContact();
    void failedSaveAddsNoLink();
    void linkForNewClientStoresClientFirst();
    void leavingLinkDetailsAsks();
    void missingFileLinkTellsWhy();
    void linksOpenWhatTheyName();
    void emailButtonHandsAddresses();
    void sessionsAddOpensSessionsScreen();
    void sessionsEditOnOneSession();
    void projectsThroughProjectsScreen();
    void sessionsClientManageOpensOnClient();
    void sessionsAddClientPictureHandsKeyBack();
};

// A client key in piArtist makes the screen start on the details page of that client instead of on
// the list.
void tst_frmclients::opensOnOneClient()
{
    Studio s;
    // "beta" sits between the other two in name order, so landing on it cannot be mistaken for
    // simply stopping at the first or last row.
    s.data.client(QStringLiteral("Alpha"));
    const qint64 beta = s.data.client(QStringLiteral("beta"));
    s.data.client(QStringLiteral("Gamma"));
    ScopedScriptedPrompter prompter;
    Opened one([beta](ContextScope &c) { c.declare(cv::piArtist, beta); });
    QCOMPARE(one.form->pages()->currentWidget(), one.form->detailspage());
    QCOMPARE(one.form->detailspage()->namebox()->text(), QStringLiteral("beta"));
    QCOMPARE(one.form->windowTitle(), QStringLiteral("Client: beta"));
    // The list behind it is still in name order.
    QCOMPARE(one.clients()->order(), QStringLiteral("ARTIST_NME"));
    // Row 0 is still "Alpha" although "beta" is shown: opening on one client moves the position in
    // the list and does not narrow the list to that client.
    QCOMPARE(one.clients()->valueAt(0, one.clients()->fieldIndex(QStringLiteral("artist_nme"))).toString(),
             QStringLiteral("Alpha"));
}

// The caption is the plain screen title on the list page and names the current client on the other
// pages checked here and in the neighbouring tests.
void tst_frmclients::captionFollowsPages()
{
    Studio s;
    // The stray blanks are deliberate. The list has to trim " Ann " and "Lee " and join them with
    // a single space, giving "Ann Lee" in its second column.
    s.data.client(QStringLiteral("The Band"), QStringLiteral(" Ann "), QStringLiteral("Lee "));
    ScopedScriptedPrompter prompter;
    Opened o;
    QCOMPARE(o.form->windowTitle(), QStringLiteral("Clients"));
    QCOMPARE(o.form->listpage()->grid()->model()->index(0, 1).data().toString(), QStringLiteral("Ann Lee"));
    QVERIFY(o.form->pages()->setactivepage(o.form->infopage()));
    QCOMPARE(o.form->windowTitle(), QStringLiteral("Client: The Band"));
    QVERIFY(o.form->pages()->setactivepage(o.form->listpage()));
    QCOMPARE(o.form->windowTitle(), QStringLiteral("Clients"));
    QStringList titles;
    // Reads the tabs from left to right, so the comparison fixes their order as well as their
    // wording.
    for (int i = 0; i < o.form->pages()->count(); ++i)
        titles << o.form->pages()->tabText(i);
    QCOMPARE(titles, QStringList({"Clients List", "Client Details", "Additional Info", "Links", "Sessions", "Projects"}));
}

// Checks the rule twice: first from the properties that mark a control as mandatory, then by
// trying to save a new client without typing a name.
void tst_frmclients::mandatoryFieldsAreNameAndCountry()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    Opened o;
    QStringList declared;
    // Only controls bound to an artist column count. Mandatory controls with another source, such
    // as those for links, are left out by the "artist." prefix.
    for (QWidget *w : o.form->findChildren<QWidget *>())
        if (w->property("cobjmode").toString() == QLatin1String("M")
            && w->property("controlsource").toString().startsWith(QLatin1String("artist.")))
            declared << w->objectName();
    // findChildren follows the widget tree, so sorting keeps the comparison independent of the
    // page layout.
    declared.sort();
    QCOMPARE(declared, QStringList({QStringLiteral("cboCountry"), QStringLiteral("txtName")}));
    QTest::mouseClick(button(o.form->listpage(), "cmdAdd"), Qt::LeftButton);
    QCOMPARE(o.form->pages()->currentWidget(), o.form->detailspage());
    QVERIFY(!o.form->detailspage()->dosave());
    // value(0) yields a default entry when nothing was asked, so a missing prompt fails the
    // comparison instead of reading past the end of the list.
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("Please enter a value for all Mandatory (highlighted) fields."));
    QCOMPARE(prompter.asked().value(0).title, QStringLiteral("Required Fields"));
    QCOMPARE(s.data.count(QStringLiteral("artist")), 0);
}

// Follows one client through the default country, typing under the US masks, saving, and then a
// switch to a country that has no masks.
void tst_frmclients::countryDefaultAndFormats()
{
    Studio s;
    const qint64 band = s.data.client(QStringLiteral("The Band"));
    ScopedScriptedPrompter prompter;
    Opened o([band](ContextScope &c) { c.declare(cv::piArtist, band); });
    ClientDetailsPage *page = o.form->detailspage();
    // Stored without a country: the studio's country, as a pending change.
    QCOMPARE(o.clients()->value(QStringLiteral("ctry_cde")).toString(), QStringLiteral("US"));
    QVERIFY(o.clients()->hasPending());
    QCOMPARE(page->countrycombo()->currentText(), QStringLiteral("United States"));
    // An empty masked box still displays the fixed characters of its mask, with blanks where the
    // digits go.
    QCOMPARE(page->phonebox()->displayText(), QStringLiteral("(   )    -    "));
    page->phonebox()->setFocus();
    // A masked box takes input at the cursor position, so the cursor is moved to the first
    // position, without selecting, before typing.
    page->phonebox()->home(false);
    QTest::keyClicks(page->phonebox(), QStringLiteral("5551234567"));
    QCOMPARE(page->phonebox()->text(), QStringLiteral("(555) 123-4567"));
    page->statebox()->setFocus();
    page->statebox()->home(false);
    QTest::keyClicks(page->statebox(), QStringLiteral("ny"));
    QCOMPARE(page->statebox()->text(), QStringLiteral("NY"));
    QVERIFY(page->dosave());
    const QueryResult r = s.data.store().select(QStringLiteral("SELECT phone_num, state_cde, ctry_cde FROM artist"));
    // The brackets, blank and dash belong to the display only: "(555) 123-4567" in the box is
    // stored as 5551234567.
    QCOMPARE(r.rows[0].value(0).toString(), QStringLiteral("5551234567"));
    QCOMPARE(r.rows[0].value(1).toString(), QStringLiteral("NY"));
    QCOMPARE(r.rows[0].value(2).toString(), QStringLiteral("US"));
    // A country without formats leaves the boxes free at once.
    page->countrycombo()->setCurrentIndex(page->countrycombo()->findText(QStringLiteral("Nowhere")));
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user.
    // The signal is emitted by hand so that the page reacts as it would to a real pick.
    emit page->countrycombo()->activated(page->countrycombo()->currentIndex());
    QCOMPARE(o.clients()->value(QStringLiteral("ctry_cde")).toString(), QStringLiteral("XX"));
    QCOMPARE(page->phonebox()->inputMask(), QString());
    QCOMPARE(page->statebox()->inputMask(), QString());
    // The box still holds "NY" from before, so it is selected for the typing to replace it. "on"
    // then stays in lower case, which shows that the upper-casing went away with the mask.
    page->statebox()->selectAll();
    QTest::keyClicks(page->statebox(), QStringLiteral("on"));
    QCOMPARE(page->statebox()->text(), QStringLiteral("on"));
    // Leaving the page with the change pending asks.
    prompter.queue(Answer::No);
    // Answering No declines the save but does not block the move, so the page change still
    // succeeds.
    QVERIFY(o.form->pages()->setactivepage(o.form->listpage()));
    QCOMPARE(prompter.asked().last().text, QStringLiteral("Do you want to save changes?"));
}

// A stored phone number that cannot be fitted into the country's mask must survive both being
// shown and being saved.
void tst_frmclients::storedValueThatDoesNotFitIsKept()
{
    Studio s;
    // The country is given explicitly here. Otherwise the default country would itself be a
    // pending change and hide what the hasPending check below is after.
    const qint64 band = s.data.add(QStringLiteral("artist"), {{QStringLiteral("artist_nme"), QStringLiteral("The Band")},
                                                             {QStringLiteral("ctry_cde"), QStringLiteral("US")},
                                                             {QStringLiteral("phone_num"), QStringLiteral("+44 20 7946 0958")}});
    ScopedScriptedPrompter prompter;
    Opened o([band](ContextScope &c) { c.declare(cv::piArtist, band); });
    QCOMPARE(o.form->detailspage()->phonebox()->value(), QStringLiteral("+44 20 7946 0958"));
    // Merely showing the value must not write a reformatted copy back into the row.
    QVERIFY(!o.clients()->hasPending());
    QVERIFY(o.form->detailspage()->dosave());
    QCOMPARE(s.data.store().select(QStringLiteral("SELECT phone_num FROM artist")).rows[0].value(0).toString(),
             QStringLiteral("+44 20 7946 0958"));
}

// Characters that the mask does not accept are dropped without using up a position or ending the
// input.
void tst_frmclients::phoneTypedWithLetters()
{
    Studio s;
    const qint64 band = s.data.add(QStringLiteral("artist"), {{QStringLiteral("artist_nme"), QStringLiteral("The Band")},
                                                             {QStringLiteral("ctry_cde"), QStringLiteral("US")}});
    ScopedScriptedPrompter prompter;
    Opened o([band](ContextScope &c) { c.declare(cv::piArtist, band); });
    MaskedEdit *phone = o.form->detailspage()->phonebox();
    phone->setFocus();
    phone->home(false);
    // Leaving out x, C, A, L and L gives 5, 5, 5, 1, 2, 3, 4, 5, 6, 7, which fills the ten digit
    // positions exactly.
    QTest::keyClicks(phone, QStringLiteral("55x5CA1L2L34567"));
    QCOMPARE(phone->text(), QStringLiteral("(555) 123-4567"));
    QVERIFY(o.form->detailspage()->dosave());
    QCOMPARE(s.data.store().select(QStringLiteral("SELECT phone_num FROM artist")).rows[0].value(0).toString(),
             QStringLiteral("5551234567"));
}

// Each key typed in the find box extends the search text and moves the current client, and the
// grid's selected row has to follow it.
void tst_frmclients::findBoxMovesTheList()
{
    Studio s;
    // Ignoring case, the name order is alpha, Alpine, beta, Zoë's Band, which gives the row
    // numbers expected below.
    for (const char *name : {"beta", "Alpine", "alpha", "Zoë's Band"})
        s.data.client(QString::fromUtf8(name));
    ScopedScriptedPrompter prompter;
    Opened o;
    QLineEdit *find = o.form->findbox();
    find->setFocus();
    QTest::keyClicks(find, QStringLiteral("al"));
    QCOMPARE(o.form->clientset().currentName(), QStringLiteral("alpha"));
    QCOMPARE(o.form->listpage()->grid()->currentIndex().row(), 0);
    // The box now holds "alpi". That rules out "alpha" in row 0 and moves on to "Alpine" in row 1.
    QTest::keyClicks(find, QStringLiteral("pi"));
    QCOMPARE(o.form->clientset().currentName(), QStringLiteral("Alpine"));
    QCOMPARE(o.form->listpage()->grid()->currentIndex().row(), 1);
    // "alpiq" matches no name. The position is then cleared rather than left on the last match,
    // both in the client set and in the grid.
    QTest::keyClicks(find, QStringLiteral("q"));
    QVERIFY(!o.form->clientset().hasCurrent());
    QVERIFY(!o.form->listpage()->grid()->currentIndex().isValid());
    find->selectAll();
    // Deleting the selected text empties the box, and an empty search goes back to the first
    // client in name order.
    QTest::keyClick(find, Qt::Key_Backspace);
    QCOMPARE(o.form->clientset().currentName(), QStringLiteral("alpha"));
}

// Finding a client while the details page is showing has to refresh the input masks along with the
// field values, because the masks depend on the client's country.
void tst_frmclients::findOnDetailsTakesFoundCountry()
{
    Studio s;
    const qint64 home = s.data.add(QStringLiteral("artist"), {{QStringLiteral("artist_nme"), QStringLiteral("Home Band")},
                                                             {QStringLiteral("ctry_cde"), QStringLiteral("US")}});
    s.data.add(QStringLiteral("artist"), {{QStringLiteral("artist_nme"), QStringLiteral("Away Band")},
                                          {QStringLiteral("ctry_cde"), QStringLiteral("XX")}});
    ScopedScriptedPrompter prompter;
    Opened o([home](ContextScope &c) { c.declare(cv::piArtist, home); });
    // Makes sure a mask is present at first; without this, the empty mask checked after the search
    // would prove nothing.
    QVERIFY(!o.form->detailspage()->phonebox()->inputMask().isEmpty());
    QTest::keyClicks(o.form->findbox(), QStringLiteral("aw"));
    QCOMPARE(o.form->detailspage()->namebox()->text(), QStringLiteral("Away Band"));
    QCOMPARE(o.form->detailspage()->phonebox()->inputMask(), QString());
    QCOMPARE(o.form->windowTitle(), QStringLiteral("Client: Away Band"));
}

// In add mode, a successful save writes the new client's key into the piArtist value of the
// calling side.
void tst_frmclients::addModeHandsKeyBack()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    ContextScope caller;
    // Declared without a value, this is the slot that receives the key. The form's own scope
    // declares only plAddArtist, so reading piArtist below reaches this outer declaration.
    caller.declare(cv::piArtist);
    Opened o([](ContextScope &c) { c.declare(cv::plAddArtist, true); });
    QVERIFY(o.clients()->isNewRow());
    // A widget can only hold focus while its window is active, so the check gives way when the
    // test window was not activated.
    QVERIFY(o.form->detailspage()->namebox()->hasFocus() || !o.form->isActiveWindow());
    // The name mixes an apostrophe, double quotes, a long dash and Japanese characters, to show
    // that it reaches the store unchanged.
    type(o.form->detailspage()->namebox(), QString::fromUtf8("Zoë's \"Big\" Band — 日本"));
    QVERIFY(o.form->detailspage()->dosave());
    const qint64 key = context::get(cv::piArtist);
    QVERIFY(key > 0);
    QCOMPARE(s.data.store().select(QStringLiteral("SELECT artist_nme FROM artist WHERE artist_pk = ?"), {key})
                 .rows[0].value(0).toString(),
             QString::fromUtf8("Zoë's \"Big\" Band — 日本"));
}

// Closing the screen in add mode drops the new client without a question, even though a name was
// typed.
void tst_frmclients::addModeClosedHandsNothingBack()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    ContextScope caller;
    caller.declare(cv::piArtist);
    {
        Opened o([](ContextScope &c) { c.declare(cv::plAddArtist, true); });
        QTest::keyClicks(o.form->detailspage()->namebox(), QStringLiteral("Never Saved"));
        o.form->close();
    }
    // Zero is what a key declared without a value reads as, so it tells the caller that no client
    // was added.
    QCOMPARE(context::get(cv::piArtist), 0);
    QCOMPARE(s.data.count(QStringLiteral("artist")), 0);
    QVERIFY(prompter.asked().isEmpty());
}

// Add mode can start from a contact, whose values are spread over the fields of the new, still
// unsaved row.
void tst_frmclients::addPrefilledFromContact()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    // The contact has one name field but the client has two. The last word becomes the last name
    // and the rest the first name, with the double blank reduced to one: "Mary  Ann Lee" gives
    // "Mary Ann" and "Lee".
    const QVariantMap contact{{QStringLiteral("cont_nme"), QStringLiteral("Mary  Ann Lee")},
                              {QStringLiteral("artist_nme"), QStringLiteral("The Night Owls")},
                              {QStringLiteral("email_val"), QStringLiteral("mary@example.com")},
                              {QStringLiteral("phone_num"), QStringLiteral("5551234567")}};
    Opened o([&](ContextScope &c) {
        c.declare(cv::plAddArtist, true);
        c.declare(cv::oContact, contact);
    });
    Cursor *a = o.clients();
    QCOMPARE(a->value(QStringLiteral("artist_nme")).toString(), QStringLiteral("The Night Owls"));
    QCOMPARE(a->value(QStringLiteral("first_nme")).toString(), QStringLiteral("Mary Ann"));
    QCOMPARE(a->value(QStringLiteral("last_nme")).toString(), QStringLiteral("Lee"));
    QCOMPARE(a->value(QStringLiteral("phone_num")).toString(), QStringLiteral("5551234567"));
    QCOMPARE(a->value(QStringLiteral("email_txt")).toString(), QStringLiteral("mary@example.com"));
    // The row holds the bare digits while the box shows them through the US mask, so prefilled
    // values are formatted just like typed ones.
    QCOMPARE(o.form->detailspage()->phonebox()->text(), QStringLiteral("(555) 123-4567"));
    QCOMPARE(o.form->detailspage()->emailbox()->toPlainText(), QStringLiteral("mary@example.com"));
    // Nothing is saved until the user saves.
    QCOMPARE(s.data.count(QStringLiteral("artist")), 0);
}

// A client without a name cannot be saved, so neither a page change nor a link may leave anything
// behind in the store.
void tst_frmclients::failedSaveAddsNoLink()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    Opened o([](ContextScope &c) { c.declare(cv::plAddArtist, true); });
    // Leaving the unsaved client asks; a save that fails keeps the page.
    prompter.queue(Answer::Yes);
    // The queued Yes answers the question about saving. The save then fails on the empty name, so
    // the move is refused and the details page stays.
    QVERIFY(!o.form->pages()->setactivepage(o.form->linkspage()));
    QCOMPARE(o.form->pages()->currentWidget(), o.form->detailspage());
    // Index 0 holds the question about saving; the message about mandatory fields comes second.
    QCOMPARE(prompter.asked().value(1).text, QStringLiteral("Please enter a value for all Mandatory (highlighted) fields."));
    // The links page stores the client first and adds nothing when it cannot.
    ClientLinksPage *links = o.form->linkspage();
    // The links page is used directly, because the refused page change above means it cannot be
    // reached through the tabs.
    links->listpage()->donew();
    QTest::keyClicks(links->detailspage()->descriptionbox(), QStringLiteral("Site"));
    QTest::keyClicks(links->detailspage()->valuebox(), QStringLiteral("www.example.com"));
    QVERIFY(!links->detailspage()->dosave());
    QCOMPARE(prompter.asked().last().text, QStringLiteral("Please enter a value for all Mandatory (highlighted) fields."));
    QCOMPARE(s.data.count(QStringLiteral("artist")), 0);
    QCOMPARE(s.data.count(QStringLiteral("weburl")), 0);
    // The link stays in the working set as a pending row, so what the user typed is still there
    // after the failed save.
    QVERIFY(clientlinks::work(o.form->clientset().datasession())->hasPending());
}

// Saving a link on a client that has no stored row yet saves the client too, since artist_web
// needs the client's key.
void tst_frmclients::linkForNewClientStoresClientFirst()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    ContextScope caller;
    caller.declare(cv::piArtist);
    Opened o([](ContextScope &c) { c.declare(cv::plAddArtist, true); });
    QTest::keyClicks(o.form->detailspage()->namebox(), QStringLiteral("New Act"));
    ClientLinksPage *links = o.form->linkspage();
    links->listpage()->donew();
    QTest::keyClicks(links->detailspage()->descriptionbox(), QStringLiteral("Site"));
    QTest::keyClicks(links->detailspage()->valuebox(), QStringLiteral("www.example.com"));
    QTest::mouseClick(button(links->detailspage(), "cmdSave"), Qt::LeftButton);
    // A name was typed and the country is filled in by default, so the client is saved on the way
    // without a question.
    QVERIFY(prompter.asked().isEmpty());
    // The caller receives the key here too, although the save was started from the links page and
    // not from the details page.
    const qint64 key = context::get(cv::piArtist);
    QVERIFY(key > 0);
    QCOMPARE(s.data.count(QStringLiteral("artist_web"), QStringLiteral("artist_fk = ?"), {key}), 1);
    QCOMPARE(s.data.count(QStringLiteral("weburl"), QStringLiteral("weburl_val = ?"), {QStringLiteral("www.example.com")}), 1);
}

// The links page has inner pages of its own. Changing the outer page while a link is half entered
// must ask in the same way as leaving unsaved client data.
void tst_frmclients::leavingLinkDetailsAsks()
{
    Studio s;
    const qint64 band = s.data.add(QStringLiteral("artist"), {{QStringLiteral("artist_nme"), QStringLiteral("The Band")},
                                                             {QStringLiteral("ctry_cde"), QStringLiteral("US")}});
    ScopedScriptedPrompter prompter;
    Opened o([band](ContextScope &c) { c.declare(cv::piArtist, band); });
    QVERIFY(o.form->pages()->setactivepage(o.form->linkspage()));
    ClientLinksPage *links = o.form->linkspage();
    QTest::mouseClick(button(links->listpage(), "cmdAdd"), Qt::LeftButton);
    QTest::keyClicks(links->detailspage()->descriptionbox(), QStringLiteral("Photos"));
    QTest::keyClicks(links->detailspage()->valuebox(), QStringLiteral("https://example.com/photos"));
    prompter.queue(Answer::Yes);
    // Yes saves the link first, and only then does the outer page change go through.
    QVERIFY(o.form->pages()->setactivepage(o.form->sessionspage()));
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("Do you want to save changes?"));
    QCOMPARE(s.data.count(QStringLiteral("artist_web"), QStringLiteral("artist_fk = ?"), {band}), 1);
    // Back on "Links", the list comes first and shows the link.
    QVERIFY(o.form->pages()->setactivepage(o.form->linkspage()));
    // The inner pages were left on the link's details; coming back starts from the list again.
    QCOMPARE(links->innerpages()->currentWidget(), links->listpage());
    QCOMPARE(links->listpage()->grid()->model()->index(0, 0).data().toString(), QStringLiteral("Photos"));
}

void tst_frmclients::missingFileLinkTellsWhy()
{
    Studio s;
    const qint64 band = s.data.client(QStringLiteral("The Band"));
    const qint64 url = s.data.add(QStringLiteral("weburl"), {{QStringLiteral("web_dsc"), QStringLiteral("Mix")},
                                                            {QStringLiteral("weburl_val"), QStringLiteral("/no/such/mix.wav")}});
    // A link takes two rows: weburl holds the address and its description, and artist_web ties it
    // to the client.
    s.data.add(QStringLiteral("artist_web"), {{QStringLiteral("artist_fk"), band}, {QStringLiteral("weburl_fk"), url}});
    ScopedScriptedPrompter prompter;
    Opened o([band](ContextScope &c) { c.declare(cv::piArtist, band); });
    // This client has no country, so the default filled in on opening is pending and leaving the
    // details page asks. No lets the test go on to the links.
    prompter.queue(Answer::No);
    QVERIFY(o.form->pages()->setactivepage(o.form->linkspage()));
    QTest::mouseClick(button(o.form->linkspage()->listpage(), "cmdOpen"), Qt::LeftButton);
    // Comparing the whole list also shows that the user is told once and not several times.
    QCOMPARE(prompter.notices(), QStringList{QStringLiteral("Invalid path or file name...")});
}

// The form of the stored text decides how a link is opened: as a web address, as mail or as a
// local file.
void tst_frmclients::linksOpenWhatTheyName()
{
    Studio s;
    const qint64 band = s.data.client(QStringLiteral("The Band"));
    test::TempWorkDir files;
    files.write(QStringLiteral("mix@final.wav"), "RIFF");
    // The awkward cases are an address with blanks around it, and a web address and a file name
    // that both contain "@" but must not be taken for mail. The file is really created, as a
    // missing one gives a notice instead.
    const QStringList values{QStringLiteral("www.example.com"), QStringLiteral(" band@example.com "),
                             QStringLiteral("https://www.example.com/@band"), files.filePath(QStringLiteral("mix@final.wav"))};
    for (int i = 0; i < values.size(); ++i) {
        const qint64 url = s.data.add(QStringLiteral("weburl"), {{QStringLiteral("web_dsc"), QStringLiteral("Link %1").arg(i)},
                                                                {QStringLiteral("weburl_val"), values[i]}});
        s.data.add(QStringLiteral("artist_web"), {{QStringLiteral("artist_fk"), band}, {QStringLiteral("weburl_fk"), url}});
    }
    test::UrlCatcher opener;
    // Registering a handler for each scheme sends the opened addresses to the catcher, so no
    // browser or mail program is started.
    for (const char *scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opener, "open");
    ScopedScriptedPrompter prompter;
    {
        Opened o([band](ContextScope &c) { c.declare(cv::piArtist, band); });
        prompter.queue(Answer::No);
        QVERIFY(o.form->pages()->setactivepage(o.form->linkspage()));
        Cursor *links = clientlinks::work(o.form->clientset().datasession());
        for (int i = 0; i < links->count(); ++i) {
            // The Open button works on the current row, so the cursor is moved first and the
            // button is then clicked once for each link.
            links->goIndex(i);
            QTest::mouseClick(button(o.form->linkspage()->listpage(), "cmdOpen"), Qt::LeftButton);
        }
    }
    // The handlers apply to the whole process and point at a local object, so they are taken out
    // before that object goes away.
    for (const char *scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    // The bare "www" address gains http, the mail address loses its blanks and gains mailto, and
    // the other two stay a web address and a file. The order is that of Link 0 to Link 3.
    QCOMPARE(opener.opened, QList<QUrl>({QUrl(QStringLiteral("http://www.example.com")),
                                         QUrl(QStringLiteral("mailto:band@example.com")),
                                         QUrl(QStringLiteral("https://www.example.com/@band")),
                                         QUrl::fromLocalFile(files.filePath(QStringLiteral("mix@final.wav")))}));
    QVERIFY(prompter.notices().isEmpty());
}

// The mail screen gets the addresses as they stand in the box, including text that has not been
// saved yet.
void tst_frmclients::emailButtonHandsAddresses()
{
    Studio s;
    const qint64 band = s.data.add(QStringLiteral("artist"), {{QStringLiteral("artist_nme"), QStringLiteral("The Band")},
                                                             {QStringLiteral("ctry_cde"), QStringLiteral("US")},
                                                             {QStringLiteral("email_txt"), QStringLiteral("a@example.com")}});
    ScopedScriptedPrompter prompter;
    Opened o([band](ContextScope &c) { c.declare(cv::piArtist, band); });
    // Moves to the end so that the typed address is appended to the stored one instead of being
    // put in front of it.
    o.form->detailspage()->emailbox()->moveCursor(QTextCursor::End);
    QTest::keyClicks(o.form->detailspage()->emailbox(), QStringLiteral(", b@example.org"));
    QString to;
    // Registered before the click, because the recipient is read and the mail screen dismissed
    // while the click is still being handled.
    test::whenopen<output::frmemail>([&](output::frmemail *mail) {
        to = mail->txtTo->text();
        mail->reject();
    });
    QTest::mouseClick(button(o.form->detailspage(), "cmdEmail"), Qt::LeftButton);
    QCOMPARE(to, QStringLiteral("a@example.com, b@example.org"));
}

// Add on the sessions page opens the sessions screen in add mode for the current client and
// reloads the history once that screen closes.
void tst_frmclients::sessionsAddOpensSessionsScreen()
{
    Studio s;
    const qint64 band = s.data.add(QStringLiteral("artist"), {{QStringLiteral("artist_nme"), QStringLiteral("The Band")},
                                                             {QStringLiteral("ctry_cde"), QStringLiteral("US")}});
    s.data.sessionType(QStringLiteral("Tracking"));
    ScopedScriptedPrompter prompter;
    Opened o([band](ContextScope &c) { c.declare(cv::piArtist, band); });
    QVERIFY(o.form->pages()->setactivepage(o.form->sessionspage()));
    QCOMPARE(clienthistory::sessions(o.form->clientset().datasession())->count(), 0);
    bool addMode = false;
    qint64 forClient = 0;
    test::whenopen<frmsessions>([&](frmsessions *sessions) {
        // Both values are copied out here, because the sessions screen is closed before the checks
        // run.
        addMode = sessions->addmode();
        forClient = sessions->workset().work()->value(QStringLiteral("artist_fk")).toLongLong();
        // Another copy books a session meanwhile; the dialog is cancelled.
        s.data.session(band, 1, QDate(2026, 5, 4), QStringLiteral("10:00"), QStringLiteral("AM"));
        sessions->close();
    });
    QTest::mouseClick(button(o.form->sessionspage(), "cmdAdd"), Qt::LeftButton);
    QVERIFY(addMode);
    QCOMPARE(forClient, band);
    // Reloaded although the dialog was cancelled.
    QCOMPARE(clienthistory::sessions(o.form->clientset().datasession())->count(), 2);
}

// Edit opens the sessions screen on the session of the current row. The total row stands for no
// session, so Edit has nothing to open there.
void tst_frmclients::sessionsEditOnOneSession()
{
    Studio s;
    const qint64 band = s.data.client(QStringLiteral("The Band"));
    const qint64 type = s.data.sessionType(QStringLiteral("Tracking"));
    const qint64 session = s.data.session(band, type, QDate(2026, 5, 4), QStringLiteral("10:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    Opened o([band](ContextScope &c) { c.declare(cv::piArtist, band); });
    prompter.queue(Answer::No);
    QVERIFY(o.form->pages()->setactivepage(o.form->sessionspage()));
    qint64 shown = 0;
    test::whenopen<frmsessions>([&](frmsessions *sessions) {
        shown = sessions->workset().currentKey();
        sessions->close();
    });
    QTest::mouseClick(button(o.form->sessionspage(), "cmdEdit"), Qt::LeftButton);
    QCOMPARE(shown, session);
    // On the total row Edit does nothing.
    clienthistory::sessions(o.form->clientset().datasession())->goBottom();
    QTest::mouseClick(button(o.form->sessionspage(), "cmdEdit"), Qt::LeftButton);
}

// The projects screen is opened through the launcher by its name, so this test depends on that
// name being registered.
void tst_frmclients::projectsThroughProjectsScreen()
{
    // Skipping reports the test as not run, rather than failing where the screen is absent.
    if (!Launcher::instance().isRegistered(QStringLiteral("frmprojects")))
        QSKIP("the projects screen is not part of this build");
    Studio s;
    const qint64 band = s.data.client(QStringLiteral("The Band"));
    ScopedScriptedPrompter prompter;
    Opened o([band](ContextScope &c) { c.declare(cv::piArtist, band); });
    prompter.queue(Answer::No);
    QVERIFY(o.form->pages()->setactivepage(o.form->projectspage()));
    bool opened = false;
    // The handler is asked for a plain QWidget, so it could be given another window; comparing
    // with the launcher's own screen makes sure the right one was opened.
    test::whenopen<QWidget>([&](QWidget *w) {
        if (w == Launcher::instance().screen(QStringLiteral("frmprojects"))) {
            opened = true;
            w->close();
        }
    });
    QTest::mouseClick(button(o.form->projectspage(), "cmdAdd"), Qt::LeftButton);
    QVERIFY(opened);
}

// Choosing the first entry of the client box's menu on a session opens the client screen on that
// session's client.
void tst_frmclients::sessionsClientManageOpensOnClient()
{
    Studio s;
    const qint64 band = s.data.client(QStringLiteral("The Band"));
    // "Another Band" comes first in name order, so a client screen that ignored the session's
    // client would show this one instead.
    s.data.client(QStringLiteral("Another Band"));
    const qint64 session = s.data.session(band, s.data.sessionType(QStringLiteral("Tracking")), QDate(2026, 5, 4),
                                          QStringLiteral("10:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    // Declared before the sessions screen is constructed, so that the screen opens on this
    // session.
    scope.declare(cv::piSession, session);
    frmsessions sessions;
    sessions.show();
    qint64 shown = 0;
    QString caption;
    test::whenopen<frmclients>([&](frmclients *clients) {
        shown = clients->clientset().currentKey();
        caption = clients->windowTitle();
        clients->close();
    });
    // Answers the shortcut menu with its first entry, so no menu has to be clicked. It must exist
    // before showmenu is called.
    ScopedMenuChooser chooser([](const QList<MenuEntry> &entries) { return entries.value(0).choice; });
    sessions.detailspage()->clientcombo()->showmenu();
    QCOMPARE(shown, band);
    QCOMPARE(caption, QStringLiteral("Client: The Band"));
}

// The full round trip: a new session, a new client entered from it, and the client's key placed in
// the session without the user choosing it.
void tst_frmclients::sessionsAddClientPictureHandsKeyBack()
{
    Studio s;
    s.data.sessionType(QStringLiteral("Tracking"));
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(cv::plAddSession, true);
    frmsessions sessions;
    sessions.show();
    test::whenopen<frmclients>([&](frmclients *clients) {
        QTest::keyClicks(clients->detailspage()->namebox(), QStringLiteral("Brand New Act"));
        // The client has to be saved before the screen closes; a client screen closed in add mode
        // without a save hands back no key.
        QTest::mouseClick(button(clients->detailspage(), "cmdSave"), Qt::LeftButton);
        clients->close();
    });
    QTest::mouseClick(sessions.detailspage()->addclientbutton(), Qt::LeftButton);
    // No question may come up on the way. If one does, its text becomes the failure message.
    QVERIFY2(prompter.asked().isEmpty(), qPrintable(prompter.asked().value(0).text));
    QCOMPARE(sessions.detailspage()->clientcombo()->currentText(), QStringLiteral("Brand New Act"));
    const qint64 key = sessions.workset().work()->value(QStringLiteral("artist_fk")).toLongLong();
    // Looks the client up by the key the session now holds. The US country was never typed, so it
    // also shows that the default was stored with the new client.
    QCOMPARE(s.data.count(QStringLiteral("artist"), QStringLiteral("artist_pk = ? AND ctry_cde = ?"),
                          {key, QStringLiteral("US")}),
             1);
}

// Supplies main with an application object that can show widgets. The moc output is included below
// because the test class, with its Q_OBJECT, is declared in a source file and not in a header.
QTEST_MAIN(tst_frmclients)
#include "tst_frmclients.moc"
