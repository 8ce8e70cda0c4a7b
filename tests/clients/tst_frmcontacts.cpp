/*
 * Drives the contacts screen through its pages, buttons and cursors, and checks both what it shows
 * and what ends up in the contacts table. A test first builds a Studio, so that the database and
 * folders exist, and then the form, which opens on the rows stored by then. Tests of entry start
 * from NewContact, which leaves the form on a fresh record; a scripted prompter takes the screen's
 * questions and records their wording. The launcher, the context values and the studio's country
 * are shared by the whole process, so what one test sets there can reach the next, and the order
 * of the tests matters.
 */
#include "../scheduling/schedfixture.h"
#include "../scheduling/screenhelper.h"

#include "clients/contacts/contactdetailspage.h"
#include "clients/contacts/contactlistpage.h"
#include "clients/contacts/frmcontacts.h"
#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "framework/app/appvalues.h"
#include "framework/app/studiocountry.h"
#include "framework/base/cbobw.h"
#include "framework/base/chkbw.h"
#include "framework/base/edtbw.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/base/xfrm.h"
#include "framework/buttons/cmdbase.h"
#include "framework/context/contextvalues.h"
#include "framework/controls/cntdate.h"
#include "framework/controls/maskededit.h"
#include "framework/grid/gengrid.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/cboaed.h"
#include "framework/lookup/shortcutmenu.h"
#include "output/engine/shippedlayouts.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/screens/sessiondetailspage.h"
#include "shell/app/components.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QProcess>
#include <QToolButton>

#include "otheruser.h"

using namespace bw;

namespace {

// Compared with the prompter's recorded text word for word, so a change of wording in the screen
// has to be made here too.
const QString kRequired = QStringLiteral("Please enter a value for all Mandatory (highlighted) fields.");
const QColor kHighlight(255, 255, 128);

// The stored world a test runs against. The order of the members matters: data comes first because
// the initialisers of call and band insert rows through it.
struct Studio {
    test::StudioData data;
    // The body runs after the member initialisers, so the contact type and the client are already
    // stored when the folders are set. The folders are program-wide values, pointed here at this
    // studio's own directory. A failed install of the layouts gives just a warning, so tests that
    // print nothing can still run.
    Studio()
    {
        // The layouts as start-up puts them into a working folder.
        appFolders().reptpath = data.filePath(QStringLiteral("reports"));
        appFolders().custpath = data.filePath(QStringLiteral("custom"));
        appFolders().pdfspath = data.folder();
        QString error;
        if (!output::shippedlayouts::install(appFolders().reptpath, &error))
            qWarning("%s", qPrintable(error));
    }
    // The type that contact() gives its rows; followupReport looks for its description in the
    // printed text.
    qint64 call = data.add(QStringLiteral("cont_type"), {{QStringLiteral("contyp_dsc"), QStringLiteral("Phone call")}});
    // The blanks around the names are on purpose: choosing this client has to give the contact
    // name "Ann Lee".
    qint64 band = data.client(QStringLiteral("The Band"), QStringLiteral(" Ann "), QStringLiteral("Lee "));

    // Inserts a contact straight into the table and returns its key. The screen's own checks are
    // not involved, so a row may lack what the screen would demand, such as a name. A client of 0
    // stands for none.
    qint64 contact(const QDate &date, const QString &name, const QString &notes, bool follow = false,
                   qint64 client = 0)
    {
        return data.add(QStringLiteral("contacts"), {{QStringLiteral("cont_dte"), date},
                                                     {QStringLiteral("contyp_fk"), call},
                                                     {QStringLiteral("artist_fk"), client},
                                                     {QStringLiteral("artist_nme"), name},
                                                     {QStringLiteral("notes_txt"), notes},
                                                     {QStringLiteral("email_val"), QStringLiteral("a@b.example")},
                                                     {QStringLiteral("follow_flg"), follow}});
    }
};

// The screen with a contact just added, on its details page.
struct NewContact {
    // Declared before the form, so it is there while the form is built and is destroyed after it.
    // Questions asked during opening or closing therefore still reach it.
    ScopedScriptedPrompter prompter;
    frmcontacts form;
    ContactDetailsPage *page = nullptr;
    NewContact()
    {
        // The new record is started by calling the list page directly; newContactStartsToday
        // covers the way through the button.
        form.show();
        form.listpage()->donew();
        page = form.detailspage();
    }
    // The method and notes every stored contact has; the contact's row.
    Cursor *describe(qint64 method, const QString &notes)
    {
        // The values go into the cursor, not through the controls; a test that needs the controls
        // to show them calls refresh() afterwards. Name, phone and e-mail are left to the caller,
        // since those are what the tests vary.
        Cursor *c = form.log().contacts();
        c->setValue(QStringLiteral("contyp_fk"), method);
        c->setValue(QStringLiteral("notes_txt"), notes);
        return c;
    }
};

// Reads the Active colour group by name, so the answer does not depend on whether the test window
// has the focus. The colour has to match exactly.
bool highlighted(QWidget *w)
{
    return w->palette().color(QPalette::Active, QPalette::Base) == kHighlight;
}

// The date picker is made of several parts; focus and highlight are checked on its edit box.
QWidget *datebox(ContactDetailsPage *page)
{
    return page->datepicker()->txtDate();
}

// Picks the combo's entry of that key as the user does.
void choose(cbobw *combo, const QVariant &key)
{
    // Setting the index from code does not send activated(), which Qt keeps for the user's own
    // choice, so the signal is sent by hand after the index is set. The first matching entry wins.
    for (int i = 0; i < combo->count(); ++i) {
        // A key of 0 also matches an entry without text, so choose(combo, 0) finds the blank entry
        // whatever key it carries.
        if (combo->itemData(i, Qt::UserRole) == key || (key.toLongLong() == 0 && combo->itemText(i).isEmpty())) {
            combo->setCurrentIndex(i);
            emit combo->activated(i);
            return;
        }
    }
    // QFAIL marks the running test as failed and returns from this helper; the caller goes on with
    // its next line.
    QFAIL("no such entry in the combo");
}

// The number of clearly red pixels in a row of the grid as drawn.
int redPixels(gengrid *grid, int row)
{
    // The viewport is grabbed without the headers, so the row positions, which are relative to the
    // viewport, fit the image directly.
    const QImage image = grid->viewport()->grab().toImage();
    const int top = grid->rowViewportPosition(row);
    const int height = grid->rowHeight(row);
    int red = 0;
    for (int y = qMax(0, top); y < qMin(image.height(), top + height); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 1 or 0. All three limits must hold, so white (255, 255, 255) and
            // black text do not count, nor does a pale red such as (255, 128, 128).
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    return red;
}

QString pdfText(const QString &file)
{
    // Needs the pdftotext tool on the search path. The final "-" sends the text to standard
    // output, and -layout keeps it placed as on the page. If the tool cannot be started the result
    // is empty, and the caller's first search fails.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class tst_frmcontacts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listNewestFirstFlaggedRedBold();
    void newContactStartsToday();
    void choosingClientCopiesNames_data();
    void choosingClientCopiesNames();
    void blankEntryKeepsNamesEditable();
    void reachRules_data();
    void reachRules();
    void modesStayAfterRefusal();
    void emptyMandatoryFieldsRefused();
    void longNotesKeptWhole();
    void clientDeletedMeanwhile();
    void followupReport();
    void followupWithoutFlagged();
    void followupsOfDates_data();
    void followupsOfDates();
    void phoneFollowsStudioCountry();
    void sessionFromContact();
    void deleteAsks();
    void closingDiscards();
    void manageMenuOnChosenClient();
    void addedClientCountsAsChosen();
};

// Runs once, before the other slots. sessionFromContact depends on the sessions screen being
// registered.
void tst_frmcontacts::initTestCase()
{
    // Every screen of the program, as start-up registers them.
    components::registerScreens();
}

void tst_frmcontacts::listNewestFirstFlaggedRedBold()
{
    // The rows are stored in the order 1, 9 and 5 March, so neither the order of entry nor its
    // reverse passes for newest first. The expected rows are 9, 5 and 1 March.
    Studio s;
    s.contact(QDate(2026, 3, 1), QStringLiteral("Oldest"), QStringLiteral("first call"));
    s.contact(QDate(2026, 3, 9), QStringLiteral("Newest"), QStringLiteral("call back on Monday"), true);
    // No name and 300 characters of notes: this row, the middle one in the list, shows the cut to
    // 100.
    s.contact(QDate(2026, 3, 5), QString(), QStringLiteral("n").repeated(300));
    ScopedScriptedPrompter prompter;
    frmcontacts form;
    form.resize(900, 500);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    gengrid *grid = form.listpage()->grid();
    QCOMPARE(grid->model()->rowCount(), 3);
    // Follow Up comes first, then date, client name and notes.
    QHeaderView *header = grid->horizontalHeader();
    // Walks the columns from left to right as displayed and translates each place to the model's
    // column. Follow Up is model column 3 but stands at place 0, so the model's own order would
    // not show whether the move worked.
    QStringList shown;
    for (int v = 0; v < header->count(); ++v)
        shown << grid->model()->headerData(header->logicalIndex(v), Qt::Horizontal).toString();
    const QStringList order({QStringLiteral("Follow Up"), QStringLiteral("Date"), QStringLiteral("Client Name"),
                             QStringLiteral("Notes")});
    QCOMPARE(shown, order);
    // Set up again, as after a reload, the order stays.
    grid->setgrid();
    // Read afresh, because moving a column by its place a second time would bring a different one
    // to the front.
    shown.clear();
    for (int v = 0; v < header->count(); ++v)
        shown << grid->model()->headerData(header->logicalIndex(v), Qt::Horizontal).toString();
    QCOMPARE(shown, order);
    // Takes model columns, which do not change when columns are moved on screen: 1 is the name, 2
    // the notes and 3 the follow-up flag.
    const auto cell = [&](int row, int column) { return grid->model()->index(row, column).data().toString(); };
    QCOMPARE(cell(0, 1), QStringLiteral("Newest"));
    QCOMPARE(cell(0, 3), QStringLiteral("YES"));
    QCOMPARE(cell(1, 3), QStringLiteral("No"));
    QCOMPARE(cell(2, 1), QStringLiteral("Oldest"));
    // No client name: the contact name; the notes cut at 100 characters.
    QCOMPARE(cell(1, 2).size(), 100);
    // The flagged row is drawn red (current row off it, so no highlight).
    grid->setCurrentIndex(grid->model()->index(2, 0));
    QApplication::processEvents();
    // The exact number depends on the font, so a low limit is enough for the flagged row, while
    // the other two must have no red at all.
    QVERIFY(redPixels(grid, 0) > 20);
    QCOMPARE(redPixels(grid, 1), 0);
    QCOMPARE(redPixels(grid, 2), 0);
}

void tst_frmcontacts::newContactStartsToday()
{
    // The follow-up button is enabled while the list is shown and disabled once the details page
    // is active; both sides are checked around the click.
    Studio s;
    ScopedScriptedPrompter prompter;
    frmcontacts form;
    form.show();
    QVERIFY(form.followupbutton()->isEnabled());
    QTest::mouseClick(form.listpage()->findChild<QPushButton *>(QStringLiteral("cmdAdd")), Qt::LeftButton);
    ContactDetailsPage *page = form.detailspage();
    QCOMPARE(form.pages()->activepage(), page);
    QCOMPARE(page->datepicker()->value(), QDate::currentDate());
    QCOMPARE(form.log().client(), qint64(0));
    // "M" is the mode of a mandatory field and "O" that of an optional one. With no client chosen,
    // the name has to be typed in.
    QCOMPARE(page->clientname()->cobjmode(), QStringLiteral("M"));
    QVERIFY(!page->clientname()->isReadOnly());
    QVERIFY(!form.followupbutton()->isEnabled());
    // Asks the form for its own focus widget, which is known even when the window is not the
    // active one.
    QCOMPARE(form.focusWidget(), datebox(page));
}

// The column names and types must agree with the QFETCH lines of the test. The rows pin down the
// joining: each part is trimmed, and a missing part leaves no stray blank, so "" and "Lee" give
// "Lee".
void tst_frmcontacts::choosingClientCopiesNames_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("contact");
    QTest::newRow("both, blanks around") << " Ann " << "Lee " << "Ann Lee";
    QTest::newRow("one-letter first name") << "A" << "Lee" << "A Lee";
    QTest::newRow("last name only") << "" << "Lee" << "Lee";
    QTest::newRow("first name only") << "Ann" << "" << "Ann";
}

void tst_frmcontacts::choosingClientCopiesNames()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, contact);
    Studio s;
    // Stored before the form is built, so the combo can offer it.
    const qint64 key = s.data.client(QStringLiteral("Echo Park"), first, last);
    NewContact added;
    frmcontacts &form = added.form;
    ContactDetailsPage *page = added.page;
    choose(page->clientcombo(), key);
    QCOMPARE(form.log().client(), key);
    QCOMPARE(page->clientname()->text(), QStringLiteral("Echo Park"));
    QCOMPARE(page->contactname()->text(), contact);
    // The cursor is checked as well as the box, since the copied name must be in the record and
    // not just on the screen.
    QCOMPARE(form.log().contacts()->value(QStringLiteral("cont_nme")).toString(), contact);
    QVERIFY(page->clientname()->isReadOnly());
    QVERIFY(page->contactname()->isReadOnly());
}

// Going back to the blank entry removes the link but not the copied names. They stay as a starting
// point the user may edit, and the name is mandatory again.
void tst_frmcontacts::blankEntryKeepsNamesEditable()
{
    Studio s;
    NewContact added;
    frmcontacts &form = added.form;
    ContactDetailsPage *page = added.page;
    choose(page->clientcombo(), s.band);
    choose(page->clientcombo(), 0);
    QCOMPARE(form.log().client(), qint64(0));
    QCOMPARE(page->clientname()->text(), QStringLiteral("The Band"));
    QCOMPARE(page->contactname()->text(), QStringLiteral("Ann Lee"));
    QVERIFY(!page->clientname()->isReadOnly());
    QVERIFY(!page->contactname()->isReadOnly());
    QCOMPARE(page->clientname()->cobjmode(), QStringLiteral("M"));
}

// A contact must be reachable: a phone number or an e-mail address is enough, and a chosen client
// makes both unnecessary.
void tst_frmcontacts::reachRules_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("client");
    QTest::addColumn<bool>("saved");
    QTest::newRow("e-mail only") << "" << "ann@example.com" << false << true;
    QTest::newRow("phone only") << "555 0100" << "" << false << true;
    QTest::newRow("neither") << "" << "" << false << false;
    QTest::newRow("neither, with a client") << "" << "" << true << true;
}

void tst_frmcontacts::reachRules()
{
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(bool, client);
    QFETCH(bool, saved);
    Studio s;
    NewContact added;
    frmcontacts &form = added.form;
    ContactDetailsPage *page = added.page;
    Cursor *c = added.describe(s.call, QStringLiteral("Wants a quote for an EP"));
    c->setValue(QStringLiteral("phone_num"), phone);
    c->setValue(QStringLiteral("email_val"), email);
    // Choosing the client also fills in the name; without one the name is set by hand, so that a
    // refusal can come only from the missing phone and e-mail.
    if (client)
        choose(page->clientcombo(), s.band);
    else
        c->setValue(QStringLiteral("artist_nme"), QStringLiteral("Walk-in"));
    // Brings the values written to the cursor into the controls before the save.
    form.refresh();
    QCOMPARE(page->dosave(), saved);
    QCOMPARE(s.data.count(QStringLiteral("contacts")), qint64(saved ? 1 : 0));
    if (saved) {
        QVERIFY(added.prompter.asked().isEmpty());
        return;
    }
    // value(0) gives an empty entry when nothing was asked, so the comparison fails instead of
    // reading past the end of the list.
    QCOMPARE(added.prompter.asked().value(0).text, kRequired);
    // Either field would do, so both are highlighted. The name is filled and must stay plain.
    QVERIFY(highlighted(page->phonebox()));
    QVERIFY(highlighted(page->emailbox()));
    QVERIFY(!highlighted(page->clientname()));
}

void tst_frmcontacts::modesStayAfterRefusal()
{
    // Refused for want of a phone or e-mail, the two stay mandatory even
    // with a client chosen, until one is filled and saved again.
    Studio s;
    NewContact added;
    ContactDetailsPage *page = added.page;
    Cursor *c = added.describe(s.call, QStringLiteral("Rehearsal room?"));
    c->setValue(QStringLiteral("artist_nme"), QStringLiteral("Walk-in"));
    // This first refusal is what makes the two fields mandatory. Without it, the same record with
    // a client would be saved, as the last row of reachRules_data shows.
    QVERIFY(!page->dosave());
    choose(page->clientcombo(), s.band);
    QCOMPARE(page->phonebox()->cobjmode(), QStringLiteral("M"));
    QCOMPARE(page->emailbox()->cobjmode(), QStringLiteral("M"));
    QVERIFY(!page->dosave());
    QCOMPARE(s.data.count(QStringLiteral("contacts")), qint64(0));
    c->setValue(QStringLiteral("email_val"), QStringLiteral("band@example.com"));
    // The link is dropped but "The Band" stays as the name, so the mandatory name is still filled
    // and the e-mail alone has to carry the save.
    choose(page->clientcombo(), 0);
    QVERIFY(page->dosave());
    // The successful save sets the modes anew: the empty phone is optional again, while the filled
    // e-mail stays mandatory.
    QCOMPARE(page->phonebox()->cobjmode(), QStringLiteral("O"));
    QCOMPARE(page->emailbox()->cobjmode(), QStringLiteral("M"));
    QCOMPARE(s.data.count(QStringLiteral("contacts")), qint64(1));
}

void tst_frmcontacts::emptyMandatoryFieldsRefused()
{
    Studio s;
    NewContact added;
    frmcontacts &form = added.form;
    ContactDetailsPage *page = added.page;
    // Empties the date a new record starts with, leaving date, method, notes and name missing. The
    // e-mail is given so that the reach rule is met and the phone box stays plain.
    form.log().contacts()->setValue(QStringLiteral("cont_dte"), QDate());
    form.log().contacts()->setValue(QStringLiteral("email_val"), QStringLiteral("x@example.com"));
    form.refresh();
    QVERIFY(!page->dosave());
    QCOMPARE(added.prompter.asked().value(0).text, kRequired);
    QVERIFY(highlighted(datebox(page)));
    QVERIFY(highlighted(page->methodcombo()));
    QVERIFY(highlighted(page->notesbox()));
    QVERIFY(highlighted(page->clientname()));
    QVERIFY(!highlighted(page->phonebox()));
    QCOMPARE(s.data.count(QStringLiteral("contacts")), qint64(0));
    // The entries typed so far are still there.
    QCOMPARE(page->emailbox()->text(), QStringLiteral("x@example.com"));
}

void tst_frmcontacts::longNotesKeptWhole()
{
    Studio s;
    NewContact added;
    frmcontacts &form = added.form;
    ContactDetailsPage *page = added.page;
    QString notes;
    // Adds lines until the size reaches 100000 and then cuts to exactly that. The size counts
    // characters, not bytes; the umlauts take more than one byte in UTF-8, so a limit counted in
    // bytes would show up too.
    for (int i = 0; notes.size() < 100000; ++i)
        notes += QStringLiteral("line %1 of the notes, with ümlauts and \"quotes\"\n").arg(i);
    notes.truncate(100000);
    // Typed into the control, unlike the other fields, so that the way from the box to the cursor
    // is covered; the size check before the save tells a loss there from one in the database.
    page->notesbox()->setPlainText(notes);
    Cursor *c = form.log().contacts();
    c->setValue(QStringLiteral("contyp_fk"), s.call);
    c->setValue(QStringLiteral("artist_nme"), QStringLiteral("Long Talker"));
    c->setValue(QStringLiteral("phone_num"), QStringLiteral("5550100"));
    QCOMPARE(c->value(QStringLiteral("notes_txt")).toString().size(), 100000);
    QVERIFY(page->dosave());
    // Reads the table itself, so the comparison does not rest on what the form still holds.
    const QueryResult r = s.data.store().select(QStringLiteral("SELECT notes_txt FROM contacts"));
    QCOMPARE(r.rows.size(), 1);
    QCOMPARE(r.rows[0].value(0).toString(), notes);
    QCOMPARE(form.listpage()->grid()->model()->index(0, 2).data().toString(), notes.left(100));
}

void tst_frmcontacts::clientDeletedMeanwhile()
{
    // The contact is linked to a client another user deletes before it is
    // saved: told, nothing stored, nothing of the entry lost.
    Studio s;
    const qint64 gone = s.data.client(QStringLiteral("Gone Soon"), QStringLiteral("Max"), QStringLiteral("Roe"));
    NewContact added;
    ContactDetailsPage *page = added.page;
    Cursor *c = added.describe(s.call, QStringLiteral("Booked a demo"));
    choose(page->clientcombo(), gone);
    // The client is deleted after it was chosen, so the record carries a key that no longer exists
    // when it is saved.
    QVERIFY(test::deleteAsOtherUser(QStringLiteral("artist"), QStringLiteral("artist_pk"), gone));
    QVERIFY(!page->dosave());
    QCOMPARE(added.prompter.asked().value(0).title, QStringLiteral("Client Deleted"));
    QCOMPARE(s.data.count(QStringLiteral("contacts")), qint64(0));
    QCOMPARE(c->value(QStringLiteral("notes_txt")).toString(), QStringLiteral("Booked a demo"));
    QCOMPARE(c->value(QStringLiteral("artist_nme")).toString(), QStringLiteral("Gone Soon"));
    // The deleted client is no longer offered; without it the contact saves.
    for (int i = 0; i < page->clientcombo()->count(); ++i)
        QVERIFY(page->clientcombo()->itemText(i) != QLatin1String("Gone Soon"));
    choose(page->clientcombo(), 0);
    // Without a client the reach rule applies again, so a phone number is needed before the save
    // can succeed.
    c->setValue(QStringLiteral("phone_num"), QStringLiteral("5550101"));
    QVERIFY(page->dosave());
    // The copied name outlives the link, which is why the stored row can be found by "Gone Soon".
    QCOMPARE(s.data.count(QStringLiteral("contacts"), QStringLiteral("artist_nme = ?"), {QStringLiteral("Gone Soon")}),
             qint64(1));
}

void tst_frmcontacts::followupReport()
{
    Studio s;
    QString notes;
    // Forty words and a closing marker, long enough to wrap; finding the marker shows that the end
    // of the notes was printed.
    for (int i = 0; i < 40; ++i)
        notes += QStringLiteral("word%1 ").arg(i);
    notes += QStringLiteral("LASTWORD");
    // The later contact is stored first, so the order in the report must come from the dates.
    s.contact(QDate(2026, 2, 3), QStringLiteral("Later Band"), QStringLiteral("second"), true);
    s.contact(QDate(2026, 2, 1), QStringLiteral("Early Band"), notes, true);
    s.contact(QDate(2026, 2, 2), QStringLiteral("Not Flagged"), QStringLiteral("nothing"), false);
    ScopedScriptedPrompter prompter;
    frmcontacts form;
    form.show();
    // Ticked but not saved: not in the report, which reads what is stored.
    Cursor *c = form.log().contacts();
    // Leaves the cursor standing on the row it looks for, so that the setValue after the loop
    // changes that one.
    for (c->goTop(); !c->eof(); c->skip())
        if (c->value(QStringLiteral("artist_nme")).toString() == QLatin1String("Not Flagged"))
            break;
    c->setValue(QStringLiteral("follow_flg"), true);
    const QString file = s.data.filePath(QStringLiteral("followup.pdf"));
    QVERIFY(form.log().printfollowups(3, file));
    const QString text = pdfText(file);
    QVERIFY2(text.contains(QStringLiteral("Follow-Up Report")), qPrintable(text));
    // Needed before the comparison of positions: a missing name gives -1, which would count as
    // coming first.
    QVERIFY(text.indexOf(QStringLiteral("Early Band")) >= 0);
    QVERIFY(text.indexOf(QStringLiteral("Early Band")) < text.indexOf(QStringLiteral("Later Band")));
    QVERIFY(!text.contains(QStringLiteral("Not Flagged")));
    // The contact row holds just the key of its type, so this text shows that the description was
    // looked up.
    QVERIFY(text.contains(QStringLiteral("Phone call")));
    QVERIFY(text.contains(QStringLiteral("a@b.example")));
    // The whole notes, wrapped over lines.
    QVERIFY(text.contains(QStringLiteral("word0")));
    QVERIFY(text.contains(QStringLiteral("LASTWORD")));
    // The report's working cursor must be closed again once printing is done.
    QVERIFY(!form.log().datasession().isOpen(QStringLiteral("tmpPrint")));
}

void tst_frmcontacts::followupWithoutFlagged()
{
    Studio s;
    s.contact(QDate(2026, 2, 2), QStringLiteral("Not Flagged"), QStringLiteral("nothing"), false);
    ScopedScriptedPrompter prompter;
    frmcontacts form;
    form.show();
    QTest::mouseClick(form.followupbutton(), Qt::LeftButton);
    // Exactly one message: the screen says that nothing was found and asks nothing further.
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked()[0].text, QStringLiteral("No matching records were found."));
    QCOMPARE(prompter.asked()[0].title, QStringLiteral("No Matching Records"));
}

// An invalid date leaves that end of the range open, and both ends count: 1 to 30 April takes in
// both days, while from 2 April on leaves out "April 1". The names are expected oldest first.
void tst_frmcontacts::followupsOfDates_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("no dates") << QDate() << QDate() << QStringList{"March", "April 1", "April 30", "May"};
    QTest::newRow("both ends counted") << QDate(2026, 4, 1) << QDate(2026, 4, 30) << QStringList{"April 1", "April 30"};
    QTest::newRow("from on") << QDate(2026, 4, 2) << QDate() << QStringList{"April 30", "May"};
    QTest::newRow("up to") << QDate() << QDate(2026, 3, 31) << QStringList{"March"};
    QTest::newRow("none in range") << QDate(2027, 1, 1) << QDate() << QStringList{};
}

void tst_frmcontacts::followupsOfDates()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, names);
    Studio s;
    // Stored from newest to oldest, against the expected order. The unflagged contact of 15 April
    // lies inside the April range, so it would turn up if the flag were ignored.
    s.contact(QDate(2026, 5, 1), QStringLiteral("May"), QStringLiteral("n"), true);
    s.contact(QDate(2026, 4, 30), QStringLiteral("April 30"), QStringLiteral("n"), true);
    s.contact(QDate(2026, 4, 15), QStringLiteral("Not Flagged"), QStringLiteral("n"), false);
    s.contact(QDate(2026, 4, 1), QStringLiteral("April 1"), QStringLiteral("n"), true);
    s.contact(QDate(2026, 3, 31), QStringLiteral("March"), QStringLiteral("n"), true);
    // The log is used on a data session of its own, without a form. The session is declared first,
    // so it outlives the log that works on it.
    DataSession ds;
    ContactLog log(ds);
    QVERIFY(log.open());
    QCOMPARE(log.fillfollowups(from, to), int(names.size()));
    const Cursor *c = ds.cursor(QLatin1String(ContactLog::Print));
    QStringList found;
    // Reads the rows by index, so the cursor's current position plays no part. Names are trimmed
    // before they are compared.
    for (int i = 0; i < c->count(); ++i)
        found << c->valueAt(i, c->fieldIndex(QStringLiteral("artist_nme"))).toString().trimmed();
    QCOMPARE(found, names);
}

void tst_frmcontacts::phoneFollowsStudioCountry()
{
    Studio s;
    // Both rows are for the same field and differ in country and format, so the mask in use tells
    // which country was taken.
    s.data.add(QStringLiteral("ctry_cfg"), {{QStringLiteral("ctry_cde"), QStringLiteral("US")},
                                           {QStringLiteral("cfgfld_fk"), 1},
                                           {QStringLiteral("cfgfmt_dsc"), QStringLiteral("(999) 999-9999")}});
    s.data.add(QStringLiteral("ctry_cfg"), {{QStringLiteral("ctry_cde"), QStringLiteral("DE")},
                                           {QStringLiteral("cfgfld_fk"), 1},
                                           {QStringLiteral("cfgfmt_dsc"), QStringLiteral("99999 9999999")}});
    // A client of another country: the field still follows the studio.
    const qint64 german = s.data.add(QStringLiteral("artist"), {{QStringLiteral("artist_nme"), QStringLiteral("Kraut")},
                                                             {QStringLiteral("ctry_cde"), QStringLiteral("DE")}});
    // The country is a program-wide value; it is kept here and put back at the end for the tests
    // that follow.
    const QString before = app::gccountry();
    app::setGccountry(QStringLiteral("US"));
    NewContact added;
    frmcontacts &form = added.form;
    ContactDetailsPage *page = added.page;
    QCOMPARE(page->phonebox()->inputmask().notation(), QStringLiteral("(999) 999-9999"));
    choose(page->clientcombo(), german);
    QCOMPARE(page->phonebox()->inputmask().notation(), QStringLiteral("(999) 999-9999"));
    // Puts the caret at the start, so that the digits fill the mask from its first place.
    page->phonebox()->home(false);
    QTest::keyClicks(page->phonebox(), QStringLiteral("5551234567"));
    QCOMPARE(page->phonebox()->text(), QStringLiteral("(555) 123-4567"));
    // The box shows the brackets, blank and dash of the mask, but the record gets the digits
    // alone.
    QCOMPARE(form.log().contacts()->value(QStringLiteral("phone_num")).toString(), QStringLiteral("5551234567"));
    // The studio moves to another country in this run: chosen as the studio
    // information screen chooses it, the field follows at once.
    StudioCountry::choose(QStringLiteral("DE"));
    QCOMPARE(page->phonebox()->inputmask().notation(), QStringLiteral("99999 9999999"));
    QCOMPARE(page->phonecountry(), QStringLiteral("DE"));
    // Set without a word (as start-up does): taken when the page is shown.
    app::setGccountry(QStringLiteral("FR"));
    // Drops the unfinished record, so that no entry is pending when the page is changed.
    form.log().contacts()->revert(true);
    QVERIFY(form.pages()->setactivepage(form.listpage()));
    QVERIFY(form.pages()->setactivepage(form.detailspage()));
    // No format is stored for FR, so the field takes free input rather than keeping the German
    // mask.
    QVERIFY(page->phonebox()->inputmask().isFree());
    QCOMPARE(page->phonecountry(), QStringLiteral("FR"));
    app::setGccountry(before);
}

void tst_frmcontacts::sessionFromContact()
{
    // The whole path: a session started from a contact opens the sessions
    // screen adding a session, the contact's client and date not handed
    // on; a client added there is pre-filled from the contact.
    Studio s;
    NewContact added;
    frmcontacts &form = added.form;
    ContactDetailsPage *page = added.page;
    Cursor *c = form.log().contacts();
    c->setValue(QStringLiteral("cont_dte"), QDate(2026, 1, 15));
    c->setValue(QStringLiteral("contyp_fk"), s.call);
    c->setValue(QStringLiteral("artist_nme"), QStringLiteral("The New Ones"));
    // The uneven blanks test the splitting of the name: the last word becomes the last name and
    // the rest, with single blanks, the first name, giving "Mary Jo" and "Smith".
    c->setValue(QStringLiteral("cont_nme"), QStringLiteral("  Mary   Jo  Smith "));
    c->setValue(QStringLiteral("phone_num"), QStringLiteral("5550199"));
    c->setValue(QStringLiteral("email_val"), QStringLiteral("mary@example.com"));
    c->setValue(QStringLiteral("notes_txt"), QStringLiteral("Not saved yet"));
    form.refresh();
    QVERIFY(Launcher::instance().isRegistered(QStringLiteral("frmsessions")));
    QVariantMap handed;
    // Starts at -1, so that the 0 expected later can come only from the sessions screen.
    qint64 sessionClient = -1;
    bool addMode = false;
    bool clientsRegistered = Launcher::instance().isRegistered(QStringLiteral("frmclients"));
    QVariantMap prefilled;
    // Declared outside the callback because timers go on calling it after the callback has
    // returned.
    std::function<void(int)> look;
    // Runs once the sessions screen is open, while the click further down is still waiting for it
    // to close. The context value has to be read here, as it is gone afterwards.
    test::whenopen<frmsessions>([&](frmsessions *sessions) {
        handed = context::get(cv::oContact);
        addMode = sessions->addmode();
        sessionClient = sessions->workset().work()->value(QStringLiteral("artist_fk")).toLongLong();
        // With no clients screen to open, the sessions screen is closed at once so that the click
        // can return.
        if (!clientsRegistered) {
            sessions->closeform();
            return;
        }
        // The clients screen, as a dialog in add mode from the sessions screen.
        look = [&, sessions](int tries) {
            // Nothing hands over the dialog, so it is searched for among the visible top-level
            // windows by its object name.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *clients = qobject_cast<xfrm *>(w);
                if (!clients || !w->isVisible() || w->objectName() != QLatin1String("frmclients"))
                    continue;
                // The values are taken from the dialog's own cursor, before it is closed.
                if (Cursor *a = clients->datasession()->cursor(QStringLiteral("artist")))
                    for (const char *f : {"artist_nme", "first_nme", "last_nme", "phone_num", "email_txt"})
                        prefilled.insert(QLatin1String(f), a->value(QLatin1String(f)).toString().trimmed());
                clients->closeform();
                // Closed from a later event, because the sessions screen is still inside the click
                // that opened the dialog.
                QTimer::singleShot(0, sessions, [sessions] { sessions->closeform(); });
                return;
            }
            if (tries > 0)
                QTimer::singleShot(10, [&look, tries] { look(tries - 1); });
        };
        // Looks every 10 milliseconds, up to 400 more times, so for about four seconds. The timer
        // is started before the button is clicked, since the click does not return while the
        // dialog is open.
        QTimer::singleShot(10, [&look] { look(400); });
        QTimer::singleShot(0, sessions, [sessions] { sessions->detailspage()->addclientbutton()->click(); });
    });
    QTest::mouseClick(page->sessionbutton(), Qt::LeftButton);
    QVERIFY(addMode);
    QCOMPARE(sessionClient, qint64(0));
    QCOMPARE(handed.value(QStringLiteral("artist_nme")).toString(), QStringLiteral("The New Ones"));
    QCOMPARE(handed.value(QStringLiteral("notes_txt")).toString(), QStringLiteral("Not saved yet"));
    QCOMPARE(handed.value(QStringLiteral("cont_dte")).toDate(), QDate(2026, 1, 15));
    // One value for each field of the cursor: the whole row is handed on, not a selection.
    QCOMPARE(handed.size(), c->fieldCount());
    // Nothing was saved or reloaded; the value is gone with the dialog.
    QCOMPARE(s.data.count(QStringLiteral("contacts")), qint64(0));
    QVERIFY(!context::isDeclared(cv::oContact));
    // Skipped only here, so the checks of the sessions screen above count even without the clients
    // screen.
    if (!clientsRegistered)
        QSKIP("the clients screen frmclients is not registered in this build");
    QCOMPARE(prefilled.value(QStringLiteral("artist_nme")).toString(), QStringLiteral("The New Ones"));
    QCOMPARE(prefilled.value(QStringLiteral("first_nme")).toString(), QStringLiteral("Mary Jo"));
    QCOMPARE(prefilled.value(QStringLiteral("last_nme")).toString(), QStringLiteral("Smith"));
    QCOMPARE(prefilled.value(QStringLiteral("phone_num")).toString(), QStringLiteral("5550199"));
    QCOMPARE(prefilled.value(QStringLiteral("email_txt")).toString(), QStringLiteral("mary@example.com"));
}

void tst_frmcontacts::deleteAsks()
{
    Studio s;
    // The older of the two, so the row that is current on opening is the other one.
    const qint64 kept = s.contact(QDate(2026, 3, 1), QStringLiteral("Kept"), QStringLiteral("stays"));
    s.contact(QDate(2026, 3, 2), QStringLiteral("Gone"), QStringLiteral("goes"));
    ScopedScriptedPrompter prompter;
    frmcontacts form;
    form.show();
    // The newest is current; No keeps it, Yes deletes it.
    prompter.queue(Answer::No);
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    QTest::mouseClick(form.listpage()->findChild<QPushButton *>(QStringLiteral("cmdDelete")), Qt::LeftButton);
    QCOMPARE(s.data.count(QStringLiteral("contacts")), qint64(2));
    prompter.queue(Answer::Yes);
    QTest::mouseClick(form.listpage()->findChild<QPushButton *>(QStringLiteral("cmdDelete")), Qt::LeftButton);
    QCOMPARE(prompter.asked().value(1).text, QStringLiteral("Delete the selected record?"));
    QCOMPARE(s.data.count(QStringLiteral("contacts")), qint64(1));
    // Looks for the key, as the count alone would not tell which of the two rows is left.
    QCOMPARE(s.data.count(QStringLiteral("contacts"), QStringLiteral("cont_pk = ?"), {kept}), qint64(1));
    QCOMPARE(form.listpage()->grid()->model()->rowCount(), 1);
}

void tst_frmcontacts::closingDiscards()
{
    Studio s;
    const qint64 stored = s.contact(QDate(2026, 3, 1), QStringLiteral("Stored"), QStringLiteral("as it was"));
    {
        // In a block of its own, so that the form is destroyed before the table is counted. The
        // record is complete and could be saved, so its absence shows that closing discards it and
        // not that a check refused it.
        NewContact added;
        added.describe(s.call, QStringLiteral("never saved"));
        Cursor *c = added.form.log().contacts();
        c->setValue(QStringLiteral("artist_nme"), QStringLiteral("Walk-in"));
        c->setValue(QStringLiteral("phone_num"), QStringLiteral("5550100"));
        added.form.close();
        QVERIFY(added.prompter.asked().isEmpty());
    }
    QCOMPARE(s.data.count(QStringLiteral("contacts")), qint64(1));
    QCOMPARE(s.data.count(QStringLiteral("contacts"), QStringLiteral("cont_pk = ?"), {stored}), qint64(1));
}

void tst_frmcontacts::manageMenuOnChosenClient()
{
    // The combo's menu opens the clients screen on the chosen client. A
    // stand-in for that screen records what it got.
    Studio s;
    qint64 handed = -1;
    // Takes the place of the clients screen in the shared launcher. It writes to this test's local
    // variables, so it must not be opened after the test has ended; the next test registers its
    // own.
    Launcher::instance().registerScreen(QStringLiteral("frmclients"), [&](Failure &) -> QWidget * {
        handed = context::get(cv::piArtist);
        auto *screen = new QWidget;
        screen->setAttribute(Qt::WA_DeleteOnClose);
        // Closes itself as soon as events are handled, so whoever waits for the screen gets
        // control back; the attribute above then deletes it.
        QTimer::singleShot(0, screen, &QWidget::close);
        return screen;
    });
    NewContact added;
    choose(added.page->clientcombo(), s.band);
    QStringList offered;
    // Answers in place of the menu on screen: it notes the captions and picks the first entry.
    ScopedMenuChooser chooser([&](const QList<MenuEntry> &entries) {
        for (const MenuEntry &e : entries)
            offered << e.caption;
        return entries.value(0).choice;
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), added.page->clientcombo()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(added.page->clientcombo(), &click);
    QTest::qWait(20);
    QCOMPARE(offered, QStringList{QStringLiteral("Manage Clients")});
    QCOMPARE(handed, s.band);
}

void tst_frmcontacts::addedClientCountsAsChosen()
{
    // A stand-in for the clients screen adds a client the way that screen
    // hands it back (the tests before it use the real one when it is built).
    Studio s;
    qint64 added = 0;
    Launcher::instance().registerScreen(QStringLiteral("frmclients"), [&](Failure &) -> QWidget * {
        // The client is added only if the caller asked for a new one and for a dialog. Otherwise
        // the key stays 0 and the check after the click fails.
        if (context::get(cv::plAddArtist) && context::get(cv::plModal))
            added = s.data.client(QStringLiteral("Fresh Act"), QStringLiteral("Kim"), QStringLiteral("Park"));
        // The new key goes back through the same context value that carries a chosen client to
        // that screen.
        context::set(cv::piArtist, added);
        auto *screen = new QWidget;
        screen->setAttribute(Qt::WA_DeleteOnClose);
        QTimer::singleShot(0, screen, &QWidget::close);
        return screen;
    });
    NewContact fresh;
    frmcontacts &form = fresh.form;
    ContactDetailsPage *page = fresh.page;
    page->addclientbutton()->click();
    QVERIFY(added > 0);
    QCOMPARE(form.log().client(), added);
    // The client did not exist when the form was opened, so the combo must have read its list
    // again.
    QCOMPARE(page->clientcombo()->currentText(), QStringLiteral("Fresh Act"));
    QCOMPARE(page->clientname()->text(), QStringLiteral("Fresh Act"));
    QCOMPARE(page->contactname()->text(), QStringLiteral("Kim Park"));
    QVERIFY(page->clientname()->isReadOnly());
}

// Supplies main() with the application object and runs the slots. The moc file has to be included
// after it because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(tst_frmcontacts)
#include "tst_frmcontacts.moc"
