/*
 * Drives the month calendar of sessions through Qt Test. A test books rows straight into the
 * tables of a fresh Studio, then builds the calendar screen or has the Launcher open it, turns it
 * to the booked month and compares captions, pictures, colours, menus and focus. Menus, questions
 * and session screens run inside the click or key that opens them, so their handlers and answers
 * are set up beforehand and leave results in local variables. What is booked behind an open
 * calendar shows only after a reload, and much of the code checks when that reload happens.
 */
#include "schedfixture.h"
#include "screenhelper.h"

#include "data/cursor/cursor.h"
#include "framework/base/chkbw.h"
#include "framework/base/pgfbw.h"
#include "framework/calendar/colouralternation.h"
#include "framework/calendar/monthcalendar.h"
#include "framework/calendar/overflowlist.h"
#include "framework/context/contextvalues.h"
#include "framework/controls/cboampm.h"
#include "framework/controls/cntdate.h"
#include "framework/launcher/launcher.h"
#include "scheduling/calendar/mnudaterightclick.h"
#include "scheduling/calendar/sessionpicture.h"
#include "scheduling/common/pastsessions.h"
#include "scheduling/screens/frmcalendar.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/screens/schedulingscreens.h"
#include "scheduling/screens/sessiondetailspage.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QToolTip>

using namespace bw;

namespace {

// Members are initialised in the order they are declared, so data has to stay first: the keys
// below it are returned by calls on it. The blanks around "Solo" and the picture name
// "nothere.png" are deliberate, as the caption test expects the name trimmed and the missing
// picture replaced by the clock.
struct Studio {
    test::StudioData data;
    qint64 band = data.client(QStringLiteral("The Band"));
    qint64 solo = data.client(QStringLiteral(" Solo  "));
    qint64 tracking = data.sessionType(QStringLiteral("Tracking"), QStringLiteral("tracking.png"));
    qint64 plain = data.sessionType(QStringLiteral("Plain"), QStringLiteral("nothere.png"));
    // Counted from today because the calendar starts out showing upcoming sessions only. Three
    // days ahead can fall in the next month, which is why the tests call showDay before they look
    // at items.
    QDate day = QDate::currentDate().addDays(3);
};

// Keeps the order of itemsOn, which is the order of start times, so a result can be compared
// position by position.
QList<QColor> colours(const frmcalendar &calendar, const QDate &day)
{
    QList<QColor> list;
    for (const CalendarItem &item : calendar.calendar()->itemsOn(day))
        list << item.background;
    return list;
}

// Items exist only for the month on show. Without this call a test run on the 30th would look for
// its day in a month that is not displayed and find nothing.
void showDay(frmcalendar &calendar, const QDate &day)
{
    calendar.calendar()->showMonth(day.year(), day.month());
}

} // namespace

class tst_frmcalendar : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, since some tests open frmcalendar and frmsessions by name
    // through the Launcher.
    void initTestCase() { registerschedulingscreens(); }
    void itemCaptionPictureKind();
    void colourAlternation_data();
    void colourAlternation();
    void cancelledPicture();
    void upcomingOnlyAndSetting();
    void dayMenuOffersOnlyAdd();
    void deleteAnsweredNoThenYes();
    void doubleClickOpensAddModeWithoutReload();
    void otherWindowSaveReloadsOnActivation();
    void onlyShownMonthHasItems();
    void overflowListHiddenWhileSessionOpen();
    void escapeClosesOnlyDayList();
    void dayListTitleFits();
    void itemToolTipHasWholeCaption();
    void tabReachesDays();
    void keyboardMovesBooksAndOpens();
};

void tst_frmcalendar::itemCaptionPictureKind()
{
    // The evening session is booked first and has the smaller clock text: "07:30" sorts before
    // "09:00" as plain text. The morning one is still expected at index 0, so the order must take
    // AM and PM into account as well as ignore the order of booking.
    Studio s;
    const qint64 key = s.data.session(s.solo, s.tracking, s.day, QStringLiteral("07:30"), QStringLiteral("PM"));
    s.data.session(s.band, s.plain, s.day, QStringLiteral("09:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    frmcalendar calendar;
    QVERIFY(calendar.loaded());
    QCOMPARE(calendar.windowTitle(), QStringLiteral("Session Calendar"));
    showDay(calendar, s.day);
    const QList<CalendarItem> items = calendar.calendar()->itemsOn(s.day);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0].caption, QStringLiteral("09:00 AM The Band"));
    // The Plain type names a picture that cannot be found, so its session falls back to the clock.
    QCOMPARE(items[0].picture, sessionpicture::locate(QStringLiteral("Admin_Clock_16.png")));
    QCOMPARE(items[1].caption, QStringLiteral("07:30 PM Solo"));
    QCOMPARE(items[1].picture, QStringLiteral(":/images/sessiontypes/tracking.png"));
    QCOMPARE(items[1].kind, QStringLiteral("Tracking Session"));
    QCOMPARE(items[1].key, key);
    // 07:30 PM has to become 19:30; a date built from the clock text alone would give 07:30.
    QCOMPARE(items[1].date, QDateTime(s.day, QTime(19, 30)));
    // The path compared above could be spelled as expected and still name no resource. Loading it
    // proves that the picture is built into the program.
    QVERIFY(!QPixmap(items[1].picture).isNull());
}

// Colours alternate within a run of the same kind, and a change of kind starts the pair again. For
// b, t, t, b the first booking gets the title colour, the two tentative ones pale and yellow, and
// the last booking the title colour again. Counting all bookings through would have made that last
// one blue.
void tst_frmcalendar::colourAlternation_data()
{
    QTest::addColumn<QStringList>("bookings"); // "t" tentative, "b" booking, in start order
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("three bookings") << QStringList{"b", "b", "b"} << QStringList{"title", "blue", "title"};
    QTest::newRow("tentative between") << QStringList{"b", "t", "b"} << QStringList{"title", "pale", "title"};
    QTest::newRow("two tentative") << QStringList{"b", "t", "t", "b"} << QStringList{"title", "pale", "yellow", "title"};
    QTest::newRow("tentative first") << QStringList{"t", "b", "b"} << QStringList{"pale", "title", "blue"};
}

void tst_frmcalendar::colourAlternation()
{
    // Index i is booked at 8 + i o'clock, padded to two digits: 0 gives "08:00" and 3 gives
    // "11:00". Four entries are as many as fit, since a fifth would be at "12:00" AM, which is
    // midnight and no longer follows the others.
    QFETCH(QStringList, bookings);
    QFETCH(QStringList, expected);
    Studio s;
    // Booked out of order: the calendar walks them by start time.
    for (int i = bookings.size() - 1; i >= 0; --i)
        s.data.session(s.band, s.tracking, s.day, QStringLiteral("%1:00").arg(8 + i, 2, 10, QLatin1Char('0')),
                       QStringLiteral("AM"), {{QStringLiteral("tentat_flg"), bookings[i] == QLatin1String("t")}});
    // Another day starts afresh.
    s.data.session(s.band, s.tracking, s.day.addDays(1), QStringLiteral("08:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    frmcalendar calendar;
    showDay(calendar, s.day);
    // The first colour is asked of the calendar itself, while the other three are fixed values. A
    // name missing from this table yields an invalid QColor, so a misspelt data row fails the
    // comparison instead of passing unnoticed.
    const QHash<QString, QColor> names{{QStringLiteral("title"), calendar.wintitlebarcolor()},
                                       {QStringLiteral("blue"), QColor(227, 235, 246)},
                                       {QStringLiteral("pale"), QColor(255, 255, 128)},
                                       {QStringLiteral("yellow"), QColor(255, 255, 0)}};
    QList<QColor> wanted;
    for (const QString &name : expected)
        wanted << names.value(name);
    QCOMPARE(colours(calendar, s.day), wanted);
    // When the booked day is the last of its month, the next day belongs to a month that is not on
    // show and has no items, so this check is left out. Otherwise its single booking must get the
    // title colour, whatever colour the day before ended on.
    if (s.day.addDays(1).month() == s.day.month())
        QCOMPARE(colours(calendar, s.day.addDays(1)), QList<QColor>{calendar.wintitlebarcolor()});
}

// The session's type has a picture of its own, so finding cancel.png shows that the cancel flag
// outranks the type. Asking with value(0) gives an empty item when the day has none, which fails
// the comparison without reading past the end of the list.
void tst_frmcalendar::cancelledPicture()
{
    Studio s;
    s.data.session(s.band, s.tracking, s.day, QStringLiteral("10:00"), QStringLiteral("AM"),
                   {{QStringLiteral("cancel_flg"), true}});
    ScopedScriptedPrompter prompter;
    frmcalendar calendar;
    showDay(calendar, s.day);
    QCOMPARE(calendar.calendar()->itemsOn(s.day).value(0).picture, QStringLiteral(":/images/sessiontypes/cancel.png"));
}

void tst_frmcalendar::upcomingOnlyAndSetting()
{
    Studio s;
    // Yesterday and today lie on either side of the limit. Today's 10:00 AM session has to count
    // as upcoming even when the test runs in the afternoon, so the limit goes by the date and not
    // by the hour.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    s.data.session(s.band, s.tracking, yesterday, QStringLiteral("10:00"), QStringLiteral("AM"));
    s.data.session(s.band, s.tracking, QDate::currentDate(), QStringLiteral("10:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    {
        frmcalendar calendar;
        calendar.show();
        showDay(calendar, yesterday);
        QVERIFY(calendar.openonly()->isChecked());
        QVERIFY(calendar.calendar()->itemsOn(yesterday).isEmpty());
        QCOMPARE(calendar.sessions().count(), 1);
        // Clicks close to the left edge, on the box itself. A check box reacts only over its box
        // and text, and the middle of a widely stretched one can lie outside both.
        QTest::mouseClick(calendar.openonly(), Qt::LeftButton, {}, QPoint(5, calendar.openonly()->height() / 2));
        QCOMPARE(calendar.calendar()->itemsOn(yesterday).size(), 1);
        calendar.close();
    }
    // The calendar is closed and destroyed by now, so the choice must have been kept outside the
    // screen. The two screens built below have to start from it, each with the box unticked and
    // both sessions read.
    QVERIFY(pastsessions::shown());
    // The sessions list follows the same setting.
    frmsessions sessions;
    QVERIFY(!sessions.openonly()->isChecked());
    QCOMPARE(sessions.workset().work()->count(), 2);
    frmcalendar again;
    QVERIFY(!again.openonly()->isChecked());
    QCOMPARE(again.sessions().count(), 2);
}

void tst_frmcalendar::dayMenuOffersOnlyAdd()
{
    {
        // The two flags live only as long as this scope. They are gone when the block ends, so the
        // check on plNoEdit in the last line of the test would notice if opening the menu from the
        // calendar left its own flag behind.
        ContextScope scope;
        scope.declare(QStringLiteral("plNoEdit"), true);
        scope.declare(QStringLiteral("plNoDelete"), true);
        const QList<DateMenuEntry> entries = mnudaterightclickentries();
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].caption, QStringLiteral("Add New "));
        QVERIFY(entries[0].enabled);
        QCOMPARE(entries[0].picture, QStringLiteral("add.bmp"));
        QVERIFY(!entries[1].enabled);
        QVERIFY(entries[1].picture.isEmpty());
        QVERIFY(!entries[2].enabled);
        QVERIFY(entries[2].picture.isEmpty());
    }
    Studio s;
    ScopedScriptedPrompter prompter;
    frmcalendar calendar;
    calendar.show();
    showDay(calendar, s.day);
    QStringList seen;
    bool sessionsOpened = false;
    // Set up before the mouse events, because the menu opens and closes while they are being
    // delivered. The handler only collects what it sees; the comparison waits until the events are
    // done.
    test::whenmenu([&](QMenu *menu) {
        // Each entry becomes "text|on or off|pic or -". The text is taken as it stands, so the
        // blank after "Add New" is part of the expected line.
        for (QAction *a : menu->actions())
            seen << QStringLiteral("%1|%2|%3").arg(a->text(), a->isEnabled() ? "on" : "off", a->icon().isNull() ? "-" : "pic");
        test::choose(menu, QString());
    });
    const QPoint at = calendar.calendar()->cellRect(s.day).center();
    // The events are built by hand to control the set of held buttons: the right button is down
    // during the press and no button is down at the release, as Qt reports them for a real mouse.
    QMouseEvent press(QEvent::MouseButtonPress, at, calendar.calendar()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(calendar.calendar(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, calendar.calendar()->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(calendar.calendar(), &release);
    // Nothing was chosen from the menu, so no sessions screen may have been opened.
    sessionsOpened = test::openwindow<frmsessions>() != nullptr;
    QCOMPARE(seen, QStringList({QStringLiteral("Add New |on|pic"), QStringLiteral("Edit Selection|off|-"),
                                QStringLiteral("Delete Selection|off|-")}));
    QVERIFY(!sessionsOpened);
    QVERIFY(!context::flag(QStringLiteral("plNoEdit")));
}

void tst_frmcalendar::deleteAnsweredNoThenYes()
{
    Studio s;
    const qint64 key = s.data.session(s.band, s.tracking, s.day, QStringLiteral("10:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    frmcalendar calendar;
    calendar.show();
    showDay(calendar, s.day);
    // The answer and the menu choice must both be waiting before sessionrightclick is called, as
    // it goes through the menu and the question before it returns. Both are set anew for each
    // call.
    const auto deleteVia = [&](Answer answer) {
        prompter.queue(answer);
        test::whenmenu([](QMenu *menu) { test::choose(menu, QStringLiteral("Delete Selection")); });
        calendar.sessionrightclick(key, s.day, &calendar);
    };
    deleteVia(Answer::No);
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("Delete the selected Session?"));
    QCOMPARE(prompter.asked().value(0).title, QStringLiteral("Confirm Deletion"));
    // Screen and table are checked together both times. After No each must still have the session;
    // after Yes each must have lost it, so neither a stale item nor a row that is only hidden gets
    // through.
    QCOMPARE(calendar.calendar()->itemsOn(s.day).size(), 1);
    QCOMPARE(s.data.count(QStringLiteral("session")), 1);
    deleteVia(Answer::Yes);
    QCOMPARE(calendar.calendar()->itemsOn(s.day).size(), 0);
    QCOMPARE(s.data.count(QStringLiteral("session")), 0);
}

void tst_frmcalendar::doubleClickOpensAddModeWithoutReload()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    frmcalendar calendar;
    calendar.show();
    showDay(calendar, s.day);
    QString ampm;
    QDate date;
    bool addMode = false;
    // Runs while the sessions screen is open as a dialog. The values are copied out here because
    // the form is closed before the double click returns, and closing it is what lets mouseDClick
    // return.
    test::whenopen<frmsessions>([&](frmsessions *form) {
        addMode = form->addmode() && form->runsasdialog();
        ampm = form->detailspage()->ampmbox()->value();
        date = form->detailspage()->datepicker()->value();
        // Someone else books meanwhile: without a save here nothing reloads.
        s.data.session(s.band, s.tracking, s.day, QStringLiteral("10:00"), QStringLiteral("AM"));
        form->close();
    });
    QTest::mouseDClick(calendar.calendar(), Qt::LeftButton, {}, calendar.calendar()->cellRect(s.day).center());
    QVERIFY(addMode);
    QCOMPARE(ampm, QStringLiteral("PM"));
    QCOMPARE(date, s.day);
    // The session booked inside the handler is in the table but must not be on the calendar yet,
    // as the screen was closed without a save. The explicit getsessions call then brings it in,
    // which proves that the empty day was not due to a failed booking.
    QVERIFY(calendar.calendar()->itemsOn(s.day).isEmpty());
    calendar.getsessions();
    QCOMPARE(calendar.calendar()->itemsOn(s.day).size(), 1);
}

// lactivatefired is true while the calendar is up to date. A save in another window sets it to
// false without touching the items, and the next activation reads the sessions again and sets it
// back to true. The caption therefore goes from 10:00 to 11:15 only at the activation, not at the
// save.
void tst_frmcalendar::otherWindowSaveReloadsOnActivation()
{
    Studio s;
    const qint64 key = s.data.session(s.band, s.tracking, s.day, QStringLiteral("10:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    auto *calendar = qobject_cast<frmcalendar *>(Launcher::instance().doform(QStringLiteral("frmcalendar")));
    QVERIFY(calendar);
    showDay(*calendar, s.day);
    QVERIFY(calendar->lactivatefired());
    auto *sessions = qobject_cast<frmsessions *>(Launcher::instance().doform(QStringLiteral("frmsessions")));
    QVERIFY(sessions);
    QVERIFY(!sessions->runsasdialog());
    // The only session there is must be the current one, since the change below is written to the
    // current row.
    QCOMPARE(sessions->workset().currentKey(), key);
    sessions->pages()->setactivepage(sessions->detailspage());
    sessions->workset().work()->setValue(QStringLiteral("sess_tme"), QStringLiteral("11:15"));
    QVERIFY(sessions->detailspage()->dosave());
    QVERIFY(!calendar->lactivatefired());
    QCOMPARE(calendar->calendar()->itemsOn(s.day).value(0).caption, QStringLiteral("10:00 AM The Band"));
    Launcher::instance().drop(QStringLiteral("frmsessions"));
    // Sent by hand, so the test does not depend on the window system handing the focus back to the
    // calendar.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(calendar, &activate);
    QVERIFY(calendar->lactivatefired());
    QCOMPARE(calendar->calendar()->itemsOn(s.day).value(0).caption, QStringLiteral("11:15 AM The Band"));
    // The Launcher opened this window, so it is dropped through the Launcher too and does not stay
    // around for the next test.
    Launcher::instance().drop(QStringLiteral("frmcalendar"));
}

void tst_frmcalendar::onlyShownMonthHasItems()
{
    Studio s;
    // The calendar has to be turned exactly three times to reach this day. addMonths shortens the
    // day where needed, 30 November giving the end of February, but the month stays three steps
    // away.
    const QDate far = s.day.addMonths(3);
    s.data.session(s.band, s.tracking, s.day, QStringLiteral("10:00"), QStringLiteral("AM"));
    s.data.session(s.band, s.tracking, far, QStringLiteral("10:00"), QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    frmcalendar calendar;
    showDay(calendar, s.day);
    // Both sessions are read at once; only the making of items is limited to the month on show.
    QCOMPARE(calendar.sessions().count(), 2);
    QVERIFY(calendar.calendar()->itemsOn(far).isEmpty());
    calendar.calendar()->nextMonth();
    calendar.calendar()->nextMonth();
    calendar.calendar()->nextMonth();
    QCOMPARE(calendar.calendar()->itemsOn(far).size(), 1);
}

void tst_frmcalendar::overflowListHiddenWhileSessionOpen()
{
    Studio s;
    for (int hour = 1; hour <= 11; ++hour)
        s.data.session(s.band, s.tracking, s.day, QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')),
                       QStringLiteral("AM"));
    ScopedScriptedPrompter prompter;
    frmcalendar calendar;
    calendar.show();
    showDay(calendar, s.day);
    // Eleven sessions are more than the cell has room for, so the mark for further sessions must
    // have a place in it.
    QVERIFY(!calendar.calendar()->moreRect(s.day).isNull());
    calendar.calendar()->openOverflow(s.day);
    OverflowList *list = calendar.calendar()->overflowList();
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 11);
    bool hiddenMeanwhile = false;
    qint64 opened = 0;
    // Looks at the list from inside the open session screen, the only moment at which it can be
    // seen to be hidden. Moving the session from 11:00 to 11:30 keeps it the last of the day, so
    // last() below still finds it after the reload.
    test::whenopen<frmsessions>([&](frmsessions *form) {
        hiddenMeanwhile = !list->isVisible();
        opened = form->workset().currentKey();
        // A change saved here reloads the calendar once the list is gone.
        form->workset().work()->setValue(QStringLiteral("sess_tme"), QStringLiteral("11:30"));
        QVERIFY(form->detailspage()->dosave());
        form->close();
    });
    // Indexes start at 0, so 10 is the eleventh session, the one at 11:00 AM.
    emit list->itemClicked(10);
    QVERIFY(hiddenMeanwhile);
    QVERIFY(opened > 0);
    QVERIFY(!list->isVisible());
    QCOMPARE(calendar.calendar()->itemsOn(s.day).last().caption, QStringLiteral("11:30 AM The Band"));
}

namespace {
// A day with more sessions than its cell shows.
void bookfull(Studio &s)
{
    // Stops at 11 so that the clock order is also the order of the day; 12:00 AM would be
    // midnight.
    for (int hour = 1; hour <= 11; ++hour)
        s.data.session(s.band, s.tracking, s.day, QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')),
                       QStringLiteral("AM"));
}
} // namespace

void tst_frmcalendar::escapeClosesOnlyDayList()
{
    Studio s;
    bookfull(s);
    ScopedScriptedPrompter prompter;
    auto *calendar = qobject_cast<frmcalendar *>(Launcher::instance().doform(QStringLiteral("frmcalendar")));
    QVERIFY(calendar);
    // Becomes null when the screen is deleted, so it can still be asked about after the last
    // Escape, when the plain pointer would dangle.
    QPointer<frmcalendar> alive(calendar);
    QVERIFY(QTest::qWaitForWindowExposed(calendar->window()));
    showDay(*calendar, s.day);
    calendar->calendar()->openOverflow(s.day);
    OverflowList *list = calendar->calendar()->overflowList();
    QVERIFY(list->isVisible());
    // Focus changes arrive through the event loop, so the test waits for them instead of checking
    // once.
    QTRY_VERIFY(list->list()->hasFocus());
    QTest::keyClick(list->list(), Qt::Key_Escape);
    QVERIFY(!list->isVisible());
    QVERIFY(alive);
    QVERIFY(calendar->isVisible());
    QTRY_VERIFY(calendar->calendar()->hasFocus());
    // With the list open but the focus on the page, Escape still closes only the list.
    calendar->calendar()->openOverflow(s.day);
    calendar->calendar()->setFocus();
    QTRY_VERIFY(calendar->calendar()->hasFocus());
    QTest::keyClick(calendar->calendar(), Qt::Key_Escape);
    QVERIFY(!list->isVisible());
    QVERIFY(alive);
    // Escape on the screen itself still closes it.
    QTest::keyClick(calendar->calendar(), Qt::Key_Escape);
    // Waited for, because the screen may be deleted only after the key has been handled.
    QTRY_VERIFY(!alive);
}

void tst_frmcalendar::dayListTitleFits()
{
    Studio s;
    s.day = QDate(2027, 9, 29); // "Wednesday, September 29, 2027": a long name
    bookfull(s);
    ScopedScriptedPrompter prompter;
    frmcalendar calendar;
    calendar.show();
    showDay(calendar, s.day);
    calendar.calendar()->openOverflow(s.day);
    OverflowList *list = calendar.calendar()->overflowList();
    QVERIFY(list->isVisible());
    QCOMPARE(list->windowTitle(), QStringLiteral("Wednesday, September 29, 2027"));
    // Takes the first label found below the list, so another label added to the list could be
    // picked in place of the title.
    const auto *title = list->findChild<QLabel *>();
    QVERIFY(title);
    // A label narrower than its size hint would cut the text. The list itself must be 100 pixels
    // wider than the bare title text.
    QVERIFY(title->width() >= title->sizeHint().width());
    QVERIFY(list->width() >= list->fontMetrics().horizontalAdvance(list->windowTitle()) + 100);
}

void tst_frmcalendar::itemToolTipHasWholeCaption()
{
    Studio s;
    const qint64 longName = s.data.client(QStringLiteral("The Extraordinary Brindle Band"));
    s.data.session(longName, s.tracking, s.day, QStringLiteral("07:30"), QStringLiteral("PM"));
    ScopedScriptedPrompter prompter;
    frmcalendar calendar;
    // Kept small so that the caption cannot fit: 640 pixels shared by seven days leave at most 91
    // for each.
    calendar.resize(640, 520);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    showDay(calendar, s.day);
    // The item has no rectangle until the calendar has been laid out, and both the width check and
    // the mouse position depend on it.
    QTRY_VERIFY(!calendar.calendar()->itemRect(s.day, 0).isNull());
    const QString caption = QStringLiteral("07:30 PM The Extraordinary Brindle Band");
    // The cell is narrower than the caption, so the tool tip is all that shows it whole.
    QVERIFY(calendar.calendar()->itemRect(s.day, 0).width() < calendar.fontMetrics().horizontalAdvance(caption));
    const QPoint at = calendar.calendar()->itemRect(s.day, 0).center();
    QHelpEvent help(QEvent::ToolTip, at, calendar.calendar()->mapToGlobal(at));
    QApplication::sendEvent(calendar.calendar(), &help);
    QTRY_COMPARE(QToolTip::text(), caption + QStringLiteral("\nTracking Session"));
    // The tool tip belongs to the whole application, so it is taken down before the next test.
    QToolTip::hideText();
}

void tst_frmcalendar::tabReachesDays()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    frmcalendar calendar;
    calendar.show();
    calendar.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&calendar));
    auto *openOnly = calendar.findChild<QCheckBox *>(QStringLiteral("chkOpenOnly"));
    openOnly->setFocus();
    QTRY_VERIFY(openOnly->hasFocus());
    // Each Tab goes to whichever widget has the focus at that moment, as it would from a real
    // keyboard. The loop ends once the calendar is reached and gives up after six presses, so
    // controls added in between use up that allowance.
    for (int i = 0; i < 6 && !calendar.calendar()->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(calendar.calendar()->hasFocus());
    // Arriving by keyboard must leave a day selected, or the arrow keys and Enter would have
    // nothing to start from.
    QVERIFY(calendar.calendar()->selectedDate().isValid());
}

// Arrow keys move the day, Page Down the month; Enter books an empty day
// and lists a booked one, whose Enter opens the session.
void tst_frmcalendar::keyboardMovesBooksAndOpens()
{
    Studio s;
    const qint64 key = s.data.session(s.band, s.tracking, s.day, QStringLiteral("07:30"), QStringLiteral("PM"));
    ScopedScriptedPrompter prompter;
    frmcalendar calendar;
    calendar.show();
    calendar.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&calendar));
    MonthCalendar *month = calendar.calendar();
    month->setFocus();
    QTRY_VERIFY(month->hasFocus());
    // Starting from day d, Right gives d + 1 and Down adds a week, giving d + 8; Up and Left then
    // lead back to d.
    month->selectDate(s.day);
    QTest::keyClick(month, Qt::Key_Right);
    QCOMPARE(month->selectedDate(), s.day.addDays(1));
    QTest::keyClick(month, Qt::Key_Down);
    QCOMPARE(month->selectedDate(), s.day.addDays(8));
    QTest::keyClick(month, Qt::Key_Up);
    QTest::keyClick(month, Qt::Key_Left);
    QCOMPARE(month->selectedDate(), s.day);
    // The expected day comes from addMonths, which falls back to the last day of a shorter month,
    // as from 31 January to the end of February.
    QTest::keyClick(month, Qt::Key_PageDown);
    QCOMPARE(month->month(), s.day.addMonths(1).month());
    QCOMPARE(month->selectedDate(), s.day.addMonths(1));
    QTest::keyClick(month, Qt::Key_PageUp);
    QCOMPARE(month->month(), s.day.month());

    QDate booked;
    // booked is filled only if the screen opens in add mode. If it opened on an existing session,
    // the date would stay null and the comparison would fail.
    test::whenopen<frmsessions>([&](frmsessions *form) {
        if (form->addmode())
            booked = form->detailspage()->datepicker()->value();
        form->close();
    });
    QTest::keyClick(month, Qt::Key_Right);
    QTest::keyClick(month, Qt::Key_Return);
    QCOMPARE(booked, s.day.addDays(1));

    // Back on the booked day, Enter shows the day list even though it has a single entry; it takes
    // a second Enter, on the list, to open the session.
    QTest::keyClick(month, Qt::Key_Left);
    QTest::keyClick(month, Qt::Key_Return);
    OverflowList *list = month->overflowList();
    QVERIFY(list->isVisible());
    QTRY_VERIFY(list->list()->hasFocus());
    qint64 opened = 0;
    test::whenopen<frmsessions>([&](frmsessions *form) {
        opened = form->workset().currentKey();
        form->close();
    });
    QTest::keyClick(list->list(), Qt::Key_Return);
    QCOMPARE(opened, key);
}

// Supplies main with a QApplication. The moc output is included below it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(tst_frmcalendar)
#include "tst_frmcalendar.moc"
