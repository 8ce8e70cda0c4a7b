// The controls of the sessions screen as a user meets them: typing into
// the number box, the time-entry list's text, and the session-type combo's
// menu with its dialog, all through the real widgets.

#include "schedfixture.h"
#include "screenhelper.h"

#include "clients/sesstype/frmsesstype.h"
#include "data/cursor/cursor.h"
#include "data/values/decimal.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/buttons/cmdbase.h"
#include "framework/context/contextvalues.h"
#include "framework/controls/cntdate.h"
#include "framework/grid/gengrid.h"
#include "framework/lookup/cboaed.h"
#include "framework/lookup/shortcutmenu.h"
#include "scheduling/screens/clientcombo.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/screens/sessiondetailspage.h"
#include "scheduling/screens/sessionlistpage.h"
#include "scheduling/screens/timeentriespage.h"
#include "scheduling/screens/timelistpage.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QScrollBar>

using namespace bw;

namespace {

// Two types are seeded so that the sessions used here, which are of type Tracking, do not point at
// the first row of the type table. The keys are filled in declaration order, so data must stay the
// first member.
struct Studio {
    test::StudioData data;
    qint64 band = data.client(QStringLiteral("The Band"));
    qint64 editing = data.sessionType(QStringLiteral("Editing"));
    qint64 tracking = data.sessionType(QStringLiteral("Tracking"));
};

// The screen as another screen opens it on one session.
struct OneSession {
    // Declared ahead of the form and therefore destroyed after it, so piSession exists for as long
    // as the form does.
    ContextScope scope;
    std::unique_ptr<frmsessions> form;
    explicit OneSession(qint64 key)
    {
        scope.declare(QStringLiteral("piSession"), key);
        form = std::make_unique<frmsessions>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
};

// Picks a menu entry by its caption, so the tests do not depend on the order of the menu. The
// caption is captured by value because the returned function outlives this call. A caption that is
// not in the menu gives 0.
std::function<int(const QList<MenuEntry> &)> pick(const QString &caption)
{
    return [caption](const QList<MenuEntry> &entries) {
        for (const MenuEntry &e : entries)
            if (e.caption == caption)
                return e.choice;
        return 0;
    };
}

// Types as a user would: the old text is selected and so replaced, each key passes through the
// box's own handling, and Tab leaves the box so that the entry is taken over.
void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

// Column 3 of the session list holds the text of the session type.
QString listtype(frmsessions &form, int row = 0)
{
    return form.listpage()->grid()->model()->index(row, 3).data().toString();
}

} // namespace

class tst_sessioncontrols : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registersesstypedialog(); }
    void durationTakesOnlyFittingNumbers_data();
    void durationTakesOnlyFittingNumbers();
    void durationRefusalNamesCaption();
    void timeListShowsDateTimes();
    void emptyTimeListHasNoSideScroll();
    void editSelectionEditsShownType();
    void addedTypeShowsInList();
    void failedLookupSaveStaysOpen();
    void combosShowWholeNames();
    void refusedSaveFocusesFirstMissing();
};

void tst_sessioncontrols::durationTakesOnlyFittingNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("hours and a half") << "2.5" << "2.50" << "2.50";
    // Letters, the minus and the exponent sign are refused key by key, while the digits around
    // them stay: of "abc-1e9" only 1 and 9 are left, which makes 19.00.
    QTest::newRow("letters and exponent") << "abc-1e9" << "19.00" << "19.00";
    QTest::newRow("no minus") << "-3" << "3.00" << "3.00";
    // The box takes five digits before the point. The sixth and later ones are refused, so
    // 123456789 ends as 12345.00 and raises no message.
    QTest::newRow("too wide") << "123456789" << "12345.00" << "12345.00";
    QTest::newRow("widest") << "99999.99" << "99999.99" << "99999.99";
    // The third decimal is never let in, so nothing is rounded: 1.255 gives 1.25 and not 1.26.
    QTest::newRow("third decimal") << "1.255" << "1.25" << "1.25";
    // No key is accepted, so the duration stays at the 0.00 that the session started with.
    QTest::newRow("only letters") << "abc" << "0.00" << "0.00";
}

void tst_sessioncontrols::durationTakesOnlyFittingNumbers()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    Studio s;
    const qint64 key = s.data.session(s.band, s.tracking, QDate(2026, 12, 23), QStringLiteral("07:30"), QStringLiteral("PM"));
    ScopedScriptedPrompter prompter;
    OneSession one(key);
    auto *hours = one.form->detailspage()->findChild<txtbw *>(QStringLiteral("txtHours"));
    QVERIFY(hours);
    typeInto(hours, typed);
    QTRY_VERIFY(!hours->hasFocus());
    // The text is read after a refresh and the working set's value right after it, so the box and
    // the data behind it have to agree.
    one.form->detailspage()->refresh();
    QCOMPARE(hours->text(), shown);
    // Comparing as text checks the two decimal places as well as the amount: 3 has to read 3.00.
    QCOMPARE(one.form->workset().work()->value(QStringLiteral("sess_qty")).value<Decimal>().toString(), stored);
    QVERIFY2(prompter.asked().isEmpty(), qPrintable(prompter.asked().value(0).text));
    QVERIFY(one.form->detailspage()->dosave());
    // A data session of its own reads the table anew, so the value cannot come from the form's
    // buffers. The test adds a single session, so no search for the row is needed.
    DataSession reader;
    QVERIFY(usetable(reader, QStringLiteral("session")));
    QCOMPARE(reader.cursor(QStringLiteral("session"))->value(QStringLiteral("sess_qty")).value<Decimal>().toString(), stored);
}

void tst_sessioncontrols::durationRefusalNamesCaption()
{
    Studio s;
    const qint64 key = s.data.session(s.band, s.tracking, QDate(2026, 12, 23), QStringLiteral("07:30"), QStringLiteral("PM"));
    ScopedScriptedPrompter prompter;
    OneSession one(key);
    auto *hours = one.form->detailspage()->findChild<txtbw *>(QStringLiteral("txtHours"));
    // A lone point gets past the key filter, since it could begin a number such as .5, but it is
    // no number by itself. The refusal therefore comes only when the box is left.
    typeInto(hours, QStringLiteral("."));
    // Exactly one prompt: sending the focus back to the box must not raise the message a second
    // time.
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("\".\" is not a valid value for Est. Duration."));
    // Back in the box the message is about, with the stored value.
    QTRY_VERIFY(hours->hasFocus());
    QCOMPARE(hours->text(), QStringLiteral("0.00"));
}

void tst_sessioncontrols::timeListShowsDateTimes()
{
    Studio s;
    const QDate day(2026, 12, 23);
    const qint64 key = s.data.session(s.band, s.tracking, day, QStringLiteral("07:30"), QStringLiteral("PM"));
    // The entry runs past midnight, from 19:30 to 00:05 on the next day. That covers both halves
    // of the twelve-hour clock: 19:30 shows as 07:30:00 PM, and 00:05 as 12:05:00 AM with the date
    // moved on to 12/24.
    s.data.entry(key, QDateTime(day, QTime(19, 30)), QDateTime(day.addDays(1), QTime(0, 5)));
    ScopedScriptedPrompter prompter;
    OneSession one(key);
    one.form->pages()->setactivepage(one.form->timepage());
    gengrid *grid = one.form->timepage()->listpage()->grid();
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("12/23/2026 07:30:00 PM"));
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("12/24/2026 12:05:00 AM"));
    // Billable keeps the width of its contents; the stamps are shown whole.
    QVERIFY(!grid->horizontalHeader()->stretchLastSection());
    QVERIFY(grid->columnWidth(2) < grid->columnWidth(0));
    // Measured with the grid's own font, so the check holds whatever font and size the platform
    // uses.
    const QFontMetrics metrics(grid->font());
    QVERIFY(grid->columnWidth(0) >= metrics.horizontalAdvance(QStringLiteral("12/23/2026 07:30:00 PM")));
}

void tst_sessioncontrols::emptyTimeListHasNoSideScroll()
{
    Studio s;
    const qint64 key = s.data.session(s.band, s.tracking, QDate(2026, 12, 23), QStringLiteral("07:30"), QStringLiteral("PM"));
    ScopedScriptedPrompter prompter;
    OneSession one(key);
    one.form->pages()->setactivepage(one.form->timepage());
    gengrid *grid = one.form->timepage()->listpage()->grid();
    // Wait for the grid first. Nothing inside a hidden grid counts as visible, so the scroll bar
    // check below would otherwise pass without showing anything.
    QTRY_VERIFY(grid->isVisible());
    QCOMPARE(grid->model()->rowCount(), 0);
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
}

// The session is of type Tracking while the type table's current row is
// another: Edit Selection edits what the combo shows.
void tst_sessioncontrols::editSelectionEditsShownType()
{
    Studio s;
    const qint64 key = s.data.session(s.band, s.tracking, QDate(2026, 12, 23), QStringLiteral("07:30"), QStringLiteral("PM"));
    ScopedScriptedPrompter prompter;
    OneSession one(key);
    frmsessions &form = *one.form;
    cboaed *combo = form.detailspage()->typecombo();
    QCOMPARE(combo->currentText(), QStringLiteral("Tracking"));
    Cursor *types = form.datasession()->cursor(QStringLiteral("sess_type"));
    // Moves the type table's current row to Editing on purpose. A dialog that simply took the
    // current row would now open on the wrong type.
    types->goTop();
    QCOMPARE(types->value(QStringLiteral("sestyp_dsc")).toString().trimmed(), QStringLiteral("Editing"));
    QString edited;
    test::whenopen<frmsesstype>([&](frmsesstype *dialog) {
        // Read before anything is typed, as this is the text the dialog opened with.
        edited = dialog->txtLookup()->text();
        typeInto(dialog->txtLookup(), QStringLiteral("Tracking Live"));
        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
    });
    ScopedMenuChooser chooser(pick(QStringLiteral("Edit Selection")));
    combo->showmenu();
    QCOMPARE(edited, QStringLiteral("Tracking"));
    // The row that was current, Editing, must be untouched.
    QCOMPARE(s.data.count(QStringLiteral("sess_type"), QStringLiteral("sestyp_dsc = ?"), {QStringLiteral("Editing")}), 1);
    // The new name must sit under the old key, so the type was renamed in place and sessions that
    // refer to it follow along.
    QCOMPARE(s.data.count(QStringLiteral("sess_type"), QStringLiteral("sestyp_dsc = ? AND sesstyp_pk = ?"),
                          {QStringLiteral("Tracking Live"), s.tracking}),
             1);
    QCOMPARE(combo->currentText(), QStringLiteral("Tracking Live"));
    // The list has to follow the rename at once, although the session itself has not been saved.
    QCOMPARE(listtype(form), QStringLiteral("Tracking Live"));
    QVERIFY(prompter.asked().isEmpty());
}

// A type added through the combo and saved with the session shows in the
// list at once, not only after the screen is opened again.
void tst_sessioncontrols::addedTypeShowsInList()
{
    Studio s;
    // The date is counted from today, so the session lies three days ahead on whatever day the
    // test runs. This form is opened without piSession and so starts from its list.
    s.data.session(s.band, s.tracking, QDate::currentDate().addDays(3), QStringLiteral("07:30"), QStringLiteral("PM"));
    ScopedScriptedPrompter prompter;
    frmsessions form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(listtype(form), QStringLiteral("Tracking"));
    form.showdetails();
    test::whenopen<frmsesstype>([&](frmsesstype *dialog) {
        typeInto(dialog->txtLookup(), QStringLiteral("Mastering"));
        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
    });
    ScopedMenuChooser chooser(pick(QStringLiteral("Add New")));
    form.detailspage()->typecombo()->showmenu();
    QCOMPARE(form.detailspage()->typecombo()->currentText(), QStringLiteral("Mastering"));
    // Up to here the new type is only chosen in the form's working set; saving the session is what
    // gives the list something new to show.
    QVERIFY(form.detailspage()->dosave());
    form.pages()->setactivepage(form.listpage());
    QCOMPARE(listtype(form), QStringLiteral("Mastering"));
    QVERIFY2(prompter.asked().isEmpty(), qPrintable(prompter.asked().value(0).text));
}

// The type was removed by another user while this one edits it: the save
// fails, the dialog stays open with the row pending, and Cancel leaves.
void tst_sessioncontrols::failedLookupSaveStaysOpen()
{
    Studio s;
    const qint64 mastering = s.data.sessionType(QStringLiteral("Mastering"));
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    // The form is to open for adding a session, so the test can use the details page without
    // calling showdetails.
    scope.declare(QStringLiteral("plAddSession"), true);
    frmsessions form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    cboaed *combo = form.detailspage()->typecombo();
    // Has to happen while the type still exists; the row is removed from the store just below.
    combo->setValue(mastering);
    {
        // A second data session plays the other user. Its block ends before the dialog is opened,
        // so it is closed by then.
        DataSession other;
        QVERIFY(usetable(other, QStringLiteral("sess_type")));
        setbuff(other, 5, QStringLiteral("sess_type"));
        Cursor *c = other.cursor(QStringLiteral("sess_type"));
        // seek looks for its value in the order that is set, so the order on the primary key must
        // come first.
        QVERIFY(c->setOrder(QStringLiteral("SESSTYP_PK")));
        QVERIFY(c->seek(mastering));
        c->deleteRow();
        QVERIFY(dalmupdate(other, false, false, QStringLiteral("sess_type")));
        // The deletion is written by dalmupdate first and the table packed after it, so the row is
        // really gone when the dialog tries to save its edit.
        QVERIFY(s.data.store().pack(QStringLiteral("sess_type")));
    }
    // Each flag starts with the opposite of what is expected below, so the test also fails if the
    // callback never runs.
    bool stayed = false;
    bool pending = false;
    bool okSet = true;
    test::whenopen<frmsesstype>([&](frmsesstype *dialog) {
        typeInto(dialog->txtLookup(), QStringLiteral("Mixing"));
        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
        stayed = dialog->isVisible();
        // Must be read before Cancel, which throws the pending row away; the check after showmenu
        // expects it gone.
        pending = form.datasession()->cursor(QStringLiteral("sess_type"))->hasPending();
        okSet = context::flag(QStringLiteral("plOK"));
        QTest::mouseClick(dialog->cmdCancel(), Qt::LeftButton);
    });
    // plOK has to exist and be false before the menu opens, so that a true value read in the
    // callback could only mean the failed save had been reported as a success.
    scope.declare(QStringLiteral("plOK"), false);
    ScopedMenuChooser chooser(pick(QStringLiteral("Edit Selection")));
    // Must come before the warning is issued. It also acts as a check, as Qt Test fails a test
    // whose expected message never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("removed from SESS_TYPE by another user")));
    combo->showmenu();
    QVERIFY(stayed);
    QVERIFY(pending);
    QVERIFY(!okSet);
    QVERIFY(!form.datasession()->cursor(QStringLiteral("sess_type"))->hasPending());
    QCOMPARE(s.data.count(QStringLiteral("sess_type"), QStringLiteral("sestyp_dsc = ?"), {QStringLiteral("Mixing")}), 0);
}

// A client's name may have 30 characters; a session type as many as its
// longest description.
void tst_sessioncontrols::combosShowWholeNames()
{
    Studio s;
    // This name has exactly 30 characters, the longest the combo must be able to show.
    const qint64 orchestra = s.data.client(QStringLiteral("The Extraordinary Brindle Band"));
    const qint64 overdubs = s.data.sessionType(QStringLiteral("Overdubs and Vocal Comping"));
    const qint64 key = s.data.session(orchestra, overdubs, QDate(2026, 12, 23), QStringLiteral("07:30"), QStringLiteral("PM"));
    ScopedScriptedPrompter prompter;
    OneSession one(key);
    // However small the window, the layout gives a combo no less than this.
    const auto fits = [](const QComboBox *combo) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // Lays the combo out at its smallest size and asks the style for the edit field alone, so
        // the frame and the arrow do not count as room for text.
        option.rect = QRect(QPoint(), combo->minimumSizeHint());
        const QRect text = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        return text.width() >= combo->fontMetrics().horizontalAdvance(combo->currentText());
    };
    QComboBox *client = one.form->detailspage()->clientcombo();
    QComboBox *type = one.form->detailspage()->typecombo();
    QCOMPARE(client->currentText(), QStringLiteral("The Extraordinary Brindle Band"));
    QCOMPARE(type->currentText(), QStringLiteral("Overdubs and Vocal Comping"));
    QVERIFY(fits(client));
    QVERIFY(fits(type));
}

void tst_sessioncontrols::refusedSaveFocusesFirstMissing()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(QStringLiteral("plAddSession"), true);
    frmsessions form;
    form.show();
    // A widget has the focus only while its window is active, so this test waits for activation;
    // being exposed would not be enough.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *hours = form.detailspage()->findChild<txtbw *>(QStringLiteral("txtHours"));
    // A null date empties the field, which leaves a mandatory value missing for the save to
    // refuse.
    form.detailspage()->datepicker()->setValue(QDate());
    // The focus is put on another field first, so finding it in the date box later shows that the
    // refused save moved it there.
    hours->setFocus();
    QTRY_VERIFY(hours->hasFocus());
    QTest::mouseClick(form.detailspage()->findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("Please enter a value for all Mandatory (highlighted) fields."));
    // The date picker is made up of several widgets; the focus has to be in its text box, where
    // the user can type at once.
    QTRY_VERIFY(form.detailspage()->datepicker()->txtDate()->hasFocus());
    // The box itself shows the mandatory colour, not only its arrow.
    QCOMPARE(form.detailspage()->datepicker()->txtDate()->palette().color(QPalette::Base), QColor(255, 255, 128));
}

// Supplies main with an application object. The moc output is included below because the Q_OBJECT
// class is declared in this source file rather than in a header.
QTEST_MAIN(tst_sessioncontrols)
#include "tst_sessioncontrols.moc"
