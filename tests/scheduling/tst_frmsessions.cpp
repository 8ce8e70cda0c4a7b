/*
 * Drives the real frmsessions screen with mouse clicks, key presses and direct cursor writes, then
 * checks the widgets, the working cursor, the stored rows and the prompts raised. Each test first
 * creates its own Studio rows, then a scripted prompter that answers and records message boxes,
 * and only then the form, because the form reads its data and context values while it opens.
 * Values pass to and from other screens through named context entries such as piSession and
 * piArtist. Screens opened from this one are replaced by small callbacks that note what they were
 * handed and may put a new key back.
 */
#include "schedfixture.h"
#include "screenhelper.h"

#include "data/autocomp/autocompstore.h"
#include "data/cursor/cursor.h"
#include "framework/base/chkbw.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/buttons/cntnav.h"
#include "framework/buttons/cmdbase.h"
#include "framework/context/contextvalues.h"
#include "framework/controls/cboampm.h"
#include "framework/controls/cntdate.h"
#include "framework/controls/datetimepicker.h"
#include "framework/controls/txttime.h"
#include "framework/grid/gengrid.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/cboaed.h"
#include "framework/lookup/shortcutmenu.h"
#include "scheduling/common/pastsessions.h"
#include "scheduling/screens/clientcombo.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/screens/invitemcombo.h"
#include "scheduling/screens/projectcombo.h"
#include "scheduling/screens/sessiondetailspage.h"
#include "scheduling/screens/sessionlistpage.h"
#include "scheduling/screens/statebutton.h"
#include "scheduling/screens/timedetailspage.h"
#include "scheduling/screens/timeentriespage.h"
#include "scheduling/screens/timelistpage.h"

#include <QPushButton>
#include <QToolButton>

using namespace bw;

namespace {

// Finds the button by object name anywhere below the page. The result is null when no such child
// exists, so the name must match the widget's object name exactly.
QPushButton *button(QWidget *page, const char *name)
{
    return page->findChild<QPushButton *>(QLatin1String(name));
}

// Rows the tests share as a starting point. Members are initialised in declaration order, so data
// has to stay first: the initialisers below it call into it.
struct Studio {
    test::StudioData data;
    // The spaces around the contact names are deliberate: addModePresets expects the contact box
    // to show "Ann Lee", which only works if both parts are trimmed before they are joined.
    qint64 band = data.client(QStringLiteral("The Band"), QStringLiteral(" Ann "), QStringLiteral("Lee "));
    qint64 tracking = data.sessionType(QStringLiteral("Tracking"), QStringLiteral("tracking.png"));
    qint64 hourly = data.add(QStringLiteral("item_type"), {{QStringLiteral("itmtyp_dsc"), QStringLiteral("Charge")}});
    qint64 studioHour = data.add(QStringLiteral("inv_item"), {{QStringLiteral("item_dsc"), QStringLiteral("Studio hour")},
                                                           {QStringLiteral("itemtyp_fk"), 1},
                                                           {QStringLiteral("item_amt"), QStringLiteral("50.00")}});
};

// The screen as another screen opens it on one session.
struct OneSession {
    // Declared before the form so that it is destroyed after it; the context values therefore
    // outlive the screen that uses them.
    ContextScope scope;
    // Held by pointer because a plain member would be built before the constructor body runs, and
    // so before piSession is declared.
    std::unique_ptr<frmsessions> form;
    explicit OneSession(qint64 key)
    {
        scope.declare(QStringLiteral("piSession"), key);
        form = std::make_unique<frmsessions>();
        form->show();
    }
};

} // namespace

// Qt Test runs each private slot as a separate test. The class has no fields, so nothing passes
// from one test to the next through this object.
class tst_frmsessions : public QObject {
    Q_OBJECT
private slots:
    void listAddHasNoAmPm();
    void addModePresets();
    void hoursThatDoNotFitRefused();
    void openOnlyBoxAndSetting();
    void invoiceFollowsBillable();
    void invoiceStoresNeverSavedSession();
    void invoiceRefusesInvalidSession();
    void deleteLastRowLeavesPrevious();
    void clientWithoutProjects();
    void projectActionsNeedClient();
    void addClientPicture();
    void addProjectPicture();
    void clientManageMenuOnChosenClient();
    void navigatorAsksBeforeMoving();
    void timeEntriesThroughPages();
    void thirtyMinuteDefaultOnlyNew();
    void billableBoxDrivesItemCombo();
    void mandatoryFieldsAreTheFormsOwn();
};

void tst_frmsessions::mandatoryFieldsAreTheFormsOwn()
{
    // The details form declares its mandatory fields; a refused save marks
    // exactly those that are empty, and nothing else.
    Studio s;
    ScopedScriptedPrompter prompter;
    frmsessions form;
    form.show();
    QStringList declared;
    // Only controls bound to a field count, so a widget that has mode M but no controlsource is
    // left out of the list.
    for (QWidget *w : form.detailspage()->findChildren<QWidget *>())
        if (w->property("cobjmode").toString() == QLatin1String("M") && !w->property("controlsource").toString().isEmpty())
            declared.append(w->objectName());
    // findChildren returns widgets in tree order, which changes with the layout; sorting makes the
    // comparison depend on the names alone.
    declared.sort();
    QCOMPARE(declared, QStringList({QStringLiteral("cboAmPm"), QStringLiteral("cboClient"),
                                    QStringLiteral("cboSessType"), QStringLiteral("dtpSessDate"),
                                    QStringLiteral("txtTime")}));
    QTest::mouseClick(button(form.listpage(), "cmdAdd"), Qt::LeftButton);
    Cursor *work = form.workset().work();
    // Fills three of the five mandatory fields directly in the cursor: date, time and client. The
    // refresh below brings the controls in line, which leaves AM/PM and session type as the two
    // that must be marked.
    work->setValue(QStringLiteral("sess_dte"), QDate::currentDate().addDays(3));
    work->setValue(QStringLiteral("sess_tme"), QStringLiteral("10:00"));
    work->setValue(QStringLiteral("artist_fk"), s.band);
    form.refresh();
    QVERIFY(!form.detailspage()->dosave());
    // value(0) yields an empty entry when nothing was asked, so a missing prompt shows up as a
    // failed comparison instead of an out-of-range access.
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("Please enter a value for all Mandatory (highlighted) fields."));
    QStringList marked;
    // A marked field is recognised by its light yellow base colour in the active palette. Changing
    // the highlight colour means changing this test as well.
    for (QWidget *w : form.detailspage()->findChildren<QWidget *>())
        if (!w->property("controlsource").toString().isEmpty()
            && w->palette().color(QPalette::Active, QPalette::Base) == QColor(255, 255, 128))
            marked.append(w->objectName());
    marked.sort();
    QCOMPARE(marked, QStringList({QStringLiteral("cboAmPm"), QStringLiteral("cboSessType")}));
}

void tst_frmsessions::listAddHasNoAmPm()
{
    Studio s;
    // Dated tomorrow because the list starts with only open sessions showing, and a past one would
    // be filtered out.
    s.data.session(s.band, s.tracking, QDate::currentDate().addDays(1), QStringLiteral("10:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    frmsessions form;
    QVERIFY(form.loaded());
    form.show();
    QCOMPARE(form.pages()->currentWidget(), form.listpage());
    QVERIFY(form.openonly()->isVisible());
    QVERIFY(form.openonly()->isEnabled());
    QCOMPARE(form.listpage()->grid()->model()->rowCount(), 1);
    // The time column joins the time and the AM/PM code with no space between them.
    QCOMPARE(form.listpage()->grid()->model()->index(0, 1).data().toString(), QStringLiteral("10:00AM"));
    QCOMPARE(form.listpage()->grid()->model()->index(0, 2).data().toString(), QStringLiteral("The Band"));
    QCOMPARE(form.listpage()->grid()->model()->index(0, 3).data().toString(), QStringLiteral("Tracking"));
    QTest::mouseClick(button(form.listpage(), "cmdAdd"), Qt::LeftButton);
    QCOMPARE(form.pages()->currentWidget(), form.detailspage());
    QVERIFY(!form.openonly()->isEnabled());
    // A row added from the list starts with AM/PM blank, unlike add mode through plAddSession,
    // where addModePresets expects PM.
    QVERIFY(form.detailspage()->ampmbox()->isEmpty());
    QVERIFY(form.workset().isNew());
}

// Opens the screen the way a caller does when it wants one new session: plAddSession leads
// straight to the details page, and the client and date come from the context. The list tab, the
// navigator and the open-only box are all out of reach in this mode.
void tst_frmsessions::addModePresets()
{
    Studio s;
    // This stored session gives the row count at the end its meaning: the count of 1 shows that
    // the existing row was left out, not that the table was empty.
    s.data.session(s.band, s.tracking, QDate::currentDate().addDays(1), QStringLiteral("10:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(QStringLiteral("plAddSession"), true);
    scope.declare(QStringLiteral("piArtist"), s.band);
    scope.declare(QStringLiteral("pdSessionDate"), QDate(2031, 7, 14));
    frmsessions form;
    form.show();
    QCOMPARE(form.pages()->currentWidget(), form.detailspage());
    QVERIFY(!form.pages()->isTabEnabled(0));
    QVERIFY(!form.detailspage()->navigator()->isVisible());
    QVERIFY(!form.openonly()->isVisible());
    QCOMPARE(form.detailspage()->ampmbox()->value(), QStringLiteral("PM"));
    QCOMPARE(form.detailspage()->datepicker()->value(), QDate(2031, 7, 14));
    QCOMPARE(form.detailspage()->clientcombo()->value().toLongLong(), s.band);
    QCOMPARE(form.detailspage()->contactbox()->text(), QStringLiteral("Ann Lee"));
    // Only the new row: the other sessions cannot be reached while adding.
    QCOMPARE(form.workset().work()->count(), 1);
}

void tst_frmsessions::hoursThatDoNotFitRefused()
{
    Studio s;
    // Starts from 2.50 so that the typed digits have a value to replace; selectAll below makes the
    // first key overwrite it.
    const qint64 key = s.data.session(s.band, s.tracking, QDate(2031, 7, 14), QStringLiteral("10:00"),
                                      QStringLiteral("AM"), {{QStringLiteral("sess_qty"), QStringLiteral("2.50")}});
    ScopedScriptedPrompter prompter;
    OneSession one(key);
    auto *hours = one.form->detailspage()->findChild<QLineEdit *>(QStringLiteral("txtHours"));
    QVERIFY(hours);
    hours->setFocus();
    hours->selectAll();
    // The box refuses the digit that would not fit, so there is nothing to
    // tell at the end of the entry either.
    QTest::keyClicks(hours, QStringLiteral("100000"));
    QVERIFY(prompter.asked().isEmpty());
    QTest::keyClick(hours, Qt::Key_Return);
    QVERIFY(prompter.asked().isEmpty());
    // The buffer holds only what fits (the digits typed that did).
    const Decimal held = one.form->workset().work()->value(QStringLiteral("sess_qty")).value<Decimal>();
    // Of the six digits typed, the first five give 10000 and the sixth is refused, so the buffer
    // ends at 10000 and not at 100000.
    QCOMPARE(held, Decimal::fromInt(10000));
    QCOMPARE(hours->text().remove(QLatin1Char(',')).toDouble(), held.toDouble());
}

// Yesterday's session is hidden while the box is ticked and today's stays, so the count goes from
// 1 to 2 when the box is cleared. The second half shows that the choice is kept between two
// instances of the screen.
void tst_frmsessions::openOnlyBoxAndSetting()
{
    Studio s;
    const QDate today = QDate::currentDate();
    s.data.session(s.band, s.tracking, today.addDays(-1), QStringLiteral("10:00"), QStringLiteral("AM"));
    const qint64 now = s.data.session(s.band, s.tracking, today, QStringLiteral("09:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    {
        // The inner block closes and destroys the first form before the setting is read, so the
        // second form can only learn the choice from what was stored.
        frmsessions form;
        form.show();
        QVERIFY(form.openonly()->isChecked());
        QCOMPARE(form.workset().work()->count(), 1);
        QCOMPARE(form.workset().currentKey(), now);
        // Clicks 5 pixels from the left edge at half height, to land on the tick box itself
        // instead of the middle of the widget.
        QTest::mouseClick(form.openonly(), Qt::LeftButton, {}, QPoint(5, form.openonly()->height() / 2));
        QVERIFY(!form.openonly()->isChecked());
        QCOMPARE(form.workset().work()->count(), 2);
        QCOMPARE(form.listpage()->grid()->model()->rowCount(), 2);
        form.close();
    }
    // The setting is the inverse of the box: box cleared means past sessions are shown.
    QVERIFY(pastsessions::shown());
    frmsessions again;
    again.show();
    QVERIFY(!again.openonly()->isChecked());
    QCOMPARE(again.workset().work()->count(), 2);
    // Ticking the box again before closing stores the starting state, so the changed setting does
    // not carry over into tests that run later.
    again.openonly()->setChecked(true);
    again.close();
    QVERIFY(!pastsessions::shown());
}

void tst_frmsessions::invoiceFollowsBillable()
{
    Studio s;
    const qint64 key = s.data.session(s.band, s.tracking, QDate::currentDate(), QStringLiteral("09:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    OneSession one(key);
    frmsessions &form = *one.form;
    QCOMPARE(form.pages()->currentWidget(), form.detailspage());
    QCOMPARE(form.workset().work()->count(), 1);
    QVERIFY(!form.detailspage()->invoicebutton()->isEnabled());
    // This box is clicked 6 pixels from its right edge, not near the left as with the open-only
    // box.
    QTest::mouseClick(form.detailspage()->billablebox(), Qt::LeftButton, {},
                      QPoint(form.detailspage()->billablebox()->width() - 6, form.detailspage()->billablebox()->height() / 2));
    QVERIFY(form.detailspage()->billablebox()->isChecked());
    QVERIFY(form.detailspage()->invoicebutton()->isEnabled());
}

// Clicking Invoice on a session that has never been saved must first store it, because the invoice
// screen is handed its key. The test types the time, sets the type and the billable flag, clicks
// once, and then checks the key, the changed flag and the stored row.
void tst_frmsessions::invoiceStoresNeverSavedSession()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    // Starting at -1 separates "screen never opened" from a handed key of 0, which is the expected
    // value for a session without a project.
    qint64 handedSession = -1, handedProject = -1;
    // The callback writes to this function's locals by reference, so the invoice screen has to be
    // opened while the test is still running.
    Launcher::instance().registerScreen(QStringLiteral("frminvoice"), [&](Failure &) -> QWidget * {
        handedSession = context::key(QStringLiteral("piSession"));
        handedProject = context::key(QStringLiteral("piProject"));
        auto *screen = new QWidget;
        // The zero timer closes the widget on a later pass of the event loop, after the callback
        // has returned it; nobody is there to close it by hand.
        QTimer::singleShot(0, screen, &QWidget::close);
        return screen;
    });
    ContextScope scope;
    scope.declare(QStringLiteral("plAddSession"), true);
    scope.declare(QStringLiteral("piArtist"), s.band);
    scope.declare(QStringLiteral("pdSessionDate"), QDate(2031, 7, 14));
    // Declared as false up front so that the screen has a value to change; the check near the end
    // expects it to have become true.
    scope.declare(QStringLiteral("plChangesMade"), false);
    frmsessions form;
    form.show();
    SessionDetailsPage *page = form.detailspage();
    page->timebox()->setFocus();
    page->timebox()->selectAll();
    // Four bare digits are enough: 0730 is stored as 07:30 once Return ends the entry.
    QTest::keyClicks(page->timebox(), QStringLiteral("0730"));
    QTest::keyClick(page->timebox(), Qt::Key_Return);
    page->typecombo()->setValue(s.tracking);
    form.workset().work()->setValue(QStringLiteral("bill_flg"), true);
    // The billable flag was written to the cursor and not through the box, so the controls need
    // this refresh before the invoice button is enabled.
    form.refresh();
    QVERIFY(page->invoicebutton()->isEnabled());
    QTest::mouseClick(page->invoicebutton(), Qt::LeftButton);
    // On failure this prints the text of the first unexpected prompt, which usually names the
    // reason the save was refused.
    QVERIFY2(prompter.asked().isEmpty(), qPrintable(prompter.asked().value(0).text));
    const qint64 key = form.workset().currentKey();
    QVERIFY(key > 0);
    QCOMPARE(handedSession, key);
    QCOMPARE(handedProject, 0);
    QVERIFY(context::flag(QStringLiteral("plChangesMade")));
    // The time is offered again next time.
    QCOMPARE(AutoCompStore::shared().entries(QStringLiteral("session.sess_tme")), QStringList{QStringLiteral("07:30")});
    // The test never picks AM or PM; the PM found in the stored row is the preset of add mode.
    QCOMPARE(s.data.count(QStringLiteral("session"), QStringLiteral("session_pk = ? AND sess_tme = ? AND ampm_cde = ?"),
                          {key, QStringLiteral("07:30"), QStringLiteral("PM")}),
             1);
}

void tst_frmsessions::invoiceRefusesInvalidSession()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    bool opened = false;
    // The callback only records that it was reached and returns no widget, since a refused save
    // must keep the invoice screen from opening at all.
    Launcher::instance().registerScreen(QStringLiteral("frminvoice"), [&](Failure &) -> QWidget * {
        opened = true;
        return nullptr;
    });
    frmsessions form;
    form.show();
    QTest::mouseClick(button(form.listpage(), "cmdAdd"), Qt::LeftButton);
    // Billable has to be set even in this refusal test: without it the invoice button stays
    // disabled, the click does nothing and no prompt appears.
    form.workset().work()->setValue(QStringLiteral("bill_flg"), true);
    form.refresh();
    QTest::mouseClick(form.detailspage()->invoicebutton(), Qt::LeftButton);
    QVERIFY(!opened);
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("Please enter a value for all Mandatory (highlighted) fields."));
    QCOMPARE(s.data.count(QStringLiteral("session")), 0);
}

void tst_frmsessions::deleteLastRowLeavesPrevious()
{
    Studio s;
    const QDate day = QDate::currentDate().addDays(2);
    s.data.session(s.band, s.tracking, day, QStringLiteral("09:00"), QStringLiteral("AM"));
    // The 11:00 session is the middle one by time and by insertion. Whichever of the two ends sits
    // in row 2, deleting it must leave this session current in row 1.
    const qint64 second = s.data.session(s.band, s.tracking, day, QStringLiteral("11:00"), QStringLiteral("AM"));
    s.data.session(s.band, s.tracking, day, QStringLiteral("01:00"), QStringLiteral("PM"));
    ScopedScriptedPrompter prompter;
    frmsessions form;
    form.show();
    gengrid *grid = form.listpage()->grid();
    grid->setCurrentIndex(grid->model()->index(2, 0));
    // The answer is queued before the click because the confirmation is raised and answered while
    // the click is being handled.
    prompter.queue(Answer::Yes);
    QTest::mouseClick(button(form.listpage(), "cmdDelete"), Qt::LeftButton);
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("Delete the selected record?"));
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(form.workset().currentKey(), second);
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(s.data.count(QStringLiteral("session")), 2);
}

// A client with no projects still gets one blank entry in the project list, so the count is 1 and
// not 0.
void tst_frmsessions::clientWithoutProjects()
{
    Studio s;
    const qint64 key = s.data.session(s.band, s.tracking, QDate::currentDate(), QStringLiteral("09:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    OneSession one(key);
    frmsessions &form = *one.form;
    QCOMPARE(form.detailspage()->projectcombo()->count(), 1);
    QCOMPARE(form.detailspage()->projectcombo()->itemText(0), QString());
}

// A new row has no client yet, so both the project menu and the add button must stop with a
// message. The two wordings and titles differ, and the prompter keeps them in order, hence the
// indexes 0 and 1.
void tst_frmsessions::projectActionsNeedClient()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    frmsessions form;
    form.show();
    QTest::mouseClick(button(form.listpage(), "cmdAdd"), Qt::LeftButton);
    form.detailspage()->projectcombo()->showmenu();
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("You must choose an Artist before continuing."));
    QCOMPARE(prompter.asked().value(0).title, QStringLiteral("Required Field"));
    QTest::mouseClick(form.detailspage()->addprojectbutton(), Qt::LeftButton);
    QCOMPARE(prompter.asked().value(1).text, QStringLiteral("Please choose an Artist before adding a new Project."));
    QCOMPARE(prompter.asked().value(1).title, QStringLiteral("Choose An Artist"));
    QCOMPARE(prompter.asked().value(1).icon, Icon::Information);
}

void tst_frmsessions::addClientPicture()
{
    Studio s;
    const qint64 key = s.data.session(s.band, s.tracking, QDate::currentDate(), QStringLiteral("09:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    OneSession one(key);
    bool addMode = false;
    qint64 added = 0;
    test::standin(QStringLiteral("frmclients"), [&] {
        // The client screen must be opened modally in add mode, and with piArtist at 0: the
        // session's present client is not passed along even though it has one.
        addMode = context::flag(QStringLiteral("plAddArtist")) && context::flag(QStringLiteral("plModal"))
                  && context::key(QStringLiteral("piArtist")) == 0;
        added = s.data.client(QStringLiteral("New Act"), QStringLiteral("Max"), QStringLiteral("Roe"));
        // The new key travels back through the same context entry, and the session screen takes it
        // from there into the combo, the cursor and the contact box.
        context::set(QStringLiteral("piArtist"), added);
    });
    QTest::mouseClick(one.form->detailspage()->addclientbutton(), Qt::LeftButton);
    QVERIFY(addMode);
    QCOMPARE(one.form->detailspage()->clientcombo()->currentText(), QStringLiteral("New Act"));
    QCOMPARE(one.form->workset().work()->value(QStringLiteral("artist_fk")).toLongLong(), added);
    QCOMPARE(one.form->detailspage()->contactbox()->text(), QStringLiteral("Max Roe"));
}

void tst_frmsessions::addProjectPicture()
{
    Studio s;
    s.data.add(QStringLiteral("projtype"), {{QStringLiteral("projtyp_pk"), 1}, {QStringLiteral("pjxtyp_dsc"), QStringLiteral("Album")}});
    const qint64 key = s.data.session(s.band, s.tracking, QDate::currentDate(), QStringLiteral("09:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    OneSession one(key);
    qint64 forClient = 0, added = 0;
    test::standin(QStringLiteral("frmprojects"), [&] {
        // Folds two checks into one number: without plAddProject the value is -1, so comparing
        // with the client's key later also proves the flag was set.
        forClient = context::flag(QStringLiteral("plAddProject")) ? qint64(context::number(QStringLiteral("pnArtist"))) : -1;
        added = s.data.add(QStringLiteral("project"), {{QStringLiteral("artist_fk"), s.band},
                                                      {QStringLiteral("projtyp_fk"), 1},
                                                      {QStringLiteral("proj_nme"), QStringLiteral("Live Album")}});
        context::set(QStringLiteral("piProject"), added);
    });
    QTest::mouseClick(one.form->detailspage()->addprojectbutton(), Qt::LeftButton);
    QCOMPARE(forClient, s.band);
    // Two entries: the blank one that is always there for a client without projects, plus the
    // project just added.
    QCOMPARE(one.form->detailspage()->projectcombo()->count(), 2);
    QCOMPARE(one.form->detailspage()->projectcombo()->currentText(), QStringLiteral("Live Album"));
    QCOMPARE(one.form->workset().work()->value(QStringLiteral("project_fk")).toLongLong(), added);
}

void tst_frmsessions::clientManageMenuOnChosenClient()
{
    Studio s;
    const qint64 key = s.data.session(s.band, s.tracking, QDate::currentDate(), QStringLiteral("09:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    OneSession one(key);
    qint64 handed = -1;
    bool modal = false;
    test::standin(QStringLiteral("frmclients"), [&] {
        handed = context::key(QStringLiteral("piArtist"));
        modal = context::flag(QStringLiteral("plModal"));
    });
    QStringList offered;
    // Stands in for the popup menu: it notes the captions offered and picks the first entry, which
    // here opens the client screen.
    ScopedMenuChooser chooser([&](const QList<MenuEntry> &entries) {
        for (const MenuEntry &e : entries)
            offered << e.caption;
        return entries.value(0).choice;
    });
    one.form->detailspage()->clientcombo()->showmenu();
    QCOMPARE(offered, QStringList{QStringLiteral("Manage Clients")});
    QCOMPARE(handed, s.band);
    QVERIFY(modal);
}

// Moves off a row with an unsaved change and answers No. The move must still happen, the pending
// change must be dropped, and the text must not reach the table.
void tst_frmsessions::navigatorAsksBeforeMoving()
{
    Studio s;
    const QDate day = QDate::currentDate().addDays(1);
    const qint64 later = s.data.session(s.band, s.tracking, day, QStringLiteral("11:00"), QStringLiteral("AM"));
    const qint64 earlier = s.data.session(s.band, s.tracking, day, QStringLiteral("09:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    frmsessions form;
    form.show();
    form.showdetails();
    QVERIFY(form.detailspage()->navigator()->isVisible());
    // The 11:00 session comes up first, and Next leads to the 09:00 one, so the expected key after
    // the click is the earlier session.
    QCOMPARE(form.workset().currentKey(), later);
    form.workset().work()->setValue(QStringLiteral("sess_dsc"), QStringLiteral("Not kept"));
    prompter.queue(Answer::No);
    QTest::mouseClick(form.detailspage()->navigator()->cmdnext(), Qt::LeftButton);
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("Do you want to save changes?"));
    QCOMPARE(form.workset().currentKey(), earlier);
    QVERIFY(!form.workset().work()->hasPending());
    QCOMPARE(s.data.count(QStringLiteral("session"), QStringLiteral("sess_dsc = ?"), {QStringLiteral("Not kept")}), 0);
}

// Follows time entries from the session through the inner list and details pages: presets for the
// first entry, two refused saves, two good ones, and the total after each.
void tst_frmsessions::timeEntriesThroughPages()
{
    Studio s;
    const QDate day(2015, 3, 2);
    // These values feed the presets of the first entry: 07:30 PM becomes a start of 19:30, and
    // adding 2.5 hours gives an end of 22:00.
    const qint64 key = s.data.session(s.band, s.tracking, day, QStringLiteral("07:30"), QStringLiteral("PM"),
                                      {{QStringLiteral("sess_qty"), QStringLiteral("2.5")}});
    ScopedScriptedPrompter prompter;
    OneSession one(key);
    frmsessions &form = *one.form;
    form.pages()->setactivepage(form.timepage());
    TimeListPage *list = form.timepage()->listpage();
    TimeDetailsPage *details = form.timepage()->detailspage();
    QCOMPARE(list->totalbox()->text(), QStringLiteral("0.00"));
    QTest::mouseClick(button(list, "cmdAdd"), Qt::LeftButton);
    QCOMPARE(form.timepage()->innerpages()->currentWidget(), details);
    QCOMPARE(details->startpicker()->value(), QDateTime(day, QTime(19, 30)));
    QCOMPARE(details->endpicker()->value(), QDateTime(day, QTime(22, 0)));
    QVERIFY(details->billablebox()->isChecked());
    QCOMPARE(details->itemcombo()->cobjmode(), QStringLiteral("M"));
    // Saving without an item: the combo is mandatory while billable.
    QVERIFY(!details->dosave());
    QCOMPARE(prompter.asked().last().text, QStringLiteral("Please enter a value for all Mandatory (highlighted) fields."));
    details->itemcombo()->setValue(s.studioHour);
    // End equal to start is refused.
    details->endpicker()->setValue(details->startpicker()->value());
    QVERIFY(!details->dosave());
    QCOMPARE(prompter.asked().last().text, QStringLiteral("The End Time must be later than the Start Time."));
    QCOMPARE(prompter.asked().last().title, QStringLiteral("Invalid Data Entered"));
    // From 19:30 to 20:50 is 80 minutes, or 1.33 hours, the total expected once the list is shown
    // again.
    details->endpicker()->setValue(QDateTime(day, QTime(20, 50)));
    QVERIFY(details->dosave());
    form.timepage()->innerpages()->setactivepage(list);
    QCOMPARE(list->totalbox()->text(), QStringLiteral("1.33"));
    // The second entry gets no preset; a pending entry is not counted.
    QTest::mouseClick(button(list, "cmdAdd"), Qt::LeftButton);
    QVERIFY(details->startpicker()->isEmpty());
    // Setting the start of a new entry with no end fills the end 30 minutes later, so 21:00 gives
    // 21:30.
    details->startpicker()->setValue(QDateTime(day, QTime(21, 0)));
    QCOMPARE(details->endpicker()->value(), QDateTime(day, QTime(21, 30)));
    details->endpicker()->setValue(QDateTime(day, QTime(21, 40)));
    details->itemcombo()->setValue(s.studioHour);
    // The second entry is filled in but not saved at this point, so recalculating must still give
    // 1.33. Once saved, its 40 minutes bring the total to 120 minutes, or 2.00.
    list->showtotal();
    QCOMPARE(list->totalbox()->text(), QStringLiteral("1.33"));
    QVERIFY(details->dosave());
    form.timepage()->innerpages()->setactivepage(list);
    QCOMPARE(list->totalbox()->text(), QStringLiteral("2.00"));
    QCOMPARE(list->grid()->model()->rowCount(), 2);
    QCOMPARE(list->grid()->model()->index(0, 2).data().toString(), QStringLiteral("Yes"));
    QCOMPARE(s.data.count(QStringLiteral("sess_time"), QStringLiteral("session_fk = ?"), {key}), 2);
}

void tst_frmsessions::thirtyMinuteDefaultOnlyNew()
{
    Studio s;
    const QDate day(2015, 3, 2);
    const qint64 key = s.data.session(s.band, s.tracking, day, QStringLiteral("07:30"), QStringLiteral("PM"));
    // The stored entry has a start but deliberately no end, so a default filled in by mistake
    // would be noticed.
    s.data.add(QStringLiteral("sess_time"), {{QStringLiteral("session_fk"), key},
                                            {QStringLiteral("start_dte"), QDateTime(day, QTime(19, 30))},
                                            {QStringLiteral("invitem_fk"), s.studioHour}});
    ScopedScriptedPrompter prompter;
    OneSession one(key);
    frmsessions &form = *one.form;
    form.pages()->setactivepage(form.timepage());
    TimeDetailsPage *details = form.timepage()->detailspage();
    // Opens the existing entry instead of adding one; changing its start to 20:00 must then leave
    // the end empty, unlike the new entry in timeEntriesThroughPages.
    form.timepage()->showdetails();
    QVERIFY(details->endpicker()->isEmpty());
    details->startpicker()->setValue(QDateTime(day, QTime(20, 0)));
    QVERIFY(details->endpicker()->isEmpty());
}

// Clearing the billable box must do two things at once: take the item combo out of mandatory mode,
// from M to R, and remove the item already chosen from both the entry and the combo.
void tst_frmsessions::billableBoxDrivesItemCombo()
{
    Studio s;
    const qint64 key = s.data.session(s.band, s.tracking, QDate(2015, 3, 2), QStringLiteral("07:30"), QStringLiteral("PM"));
    ScopedScriptedPrompter prompter;
    OneSession one(key);
    frmsessions &form = *one.form;
    form.pages()->setactivepage(form.timepage());
    QTest::mouseClick(button(form.timepage()->listpage(), "cmdAdd"), Qt::LeftButton);
    TimeDetailsPage *details = form.timepage()->detailspage();
    details->itemcombo()->setValue(s.studioHour);
    QCOMPARE(form.entryset().entries()->value(QStringLiteral("invitem_fk")).toLongLong(), s.studioHour);
    QTest::mouseClick(details->billablebox(), Qt::LeftButton, {}, QPoint(5, details->billablebox()->height() / 2));
    QVERIFY(!details->billablebox()->isChecked());
    QCOMPARE(details->itemcombo()->cobjmode(), QStringLiteral("R"));
    // toLongLong turns a null value into 0, so this check holds whether the field was emptied or
    // set to zero.
    QCOMPARE(form.entryset().entries()->value(QStringLiteral("invitem_fk")).toLongLong(), 0);
    QVERIFY(!details->itemcombo()->hasselection());
}

// Generates the main function with the application object the widgets need. The moc file is
// included below it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(tst_frmsessions)
#include "tst_frmsessions.moc"
