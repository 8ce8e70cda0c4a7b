/*
 * Drives a shown MonthCalendar with simulated mouse events and checks where items are laid out,
 * which click runs which action, and how months, overflow and reloads behave. Items come from one
 * helper whose actions write to a shared log, so a test adds items, asks the calendar for their
 * rectangles, clicks there and compares the log and the signals. Rectangles can be asked for as
 * soon as an item is added, while the redraw comes later from the event loop and has to be waited
 * for. The month grid and the colour alternation are also tested alone, without a window.
 */
#include "framework/calendar/colouralternation.h"
#include "framework/calendar/itemrow.h"
#include "framework/calendar/monthcalendar.h"
#include "framework/calendar/overflowlist.h"
#include "tempworkdir.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

using namespace bw;

class TestCalendar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstShownDay_data();
    void firstShownDay();
    void itemsStackedInTheirDayCell();
    void clickKinds_data();
    void clickKinds();
    void windowSystemDoubleClickRunsOnce();
    void daySignals();
    void neighbouringMonthDaysAreInert();
    void overflowListRunsActionsWithItsWindow();
    void actionMayReloadTheCalendar();
    void monthByMonth();
    void manyItemsOnlyShownMonthDrawn();
    void colourAlternation_data();
    void colourAlternation();

private:
    CalendarItem item(const QDate &day, const QString &caption, qint64 key);

    // The folder and the picture in it are made once and serve the whole run; the calendar and the
    // log below start fresh for each test and each data row.
    test::TempWorkDir m_dir;
    QString m_picture;
    // Created in init and deleted in cleanup, so it is null between tests.
    MonthCalendar *m_calendar = nullptr;
    QStringList m_log;
};

// Runs once before the tests. The picture is a plain dark green square, so a single pixel read
// from the drawn calendar is enough to recognise it. If saving it fails, no test is run.
void TestCalendar::initTestCase()
{
    m_picture = m_dir.filePath(QStringLiteral("clock.png"));
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkGreen);
    QVERIFY(pixmap.save(m_picture));
}

void TestCalendar::init()
{
    // The log is emptied here because the test object lives on through all tests.
    m_log.clear();
    m_calendar = new MonthCalendar;
    // A fixed size keeps the cells, and so the number of items that fit in one, the same for each
    // test.
    m_calendar->resize(840, 640);
    m_calendar->showMonth(2015, 3);
    m_calendar->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_calendar));
}

// Qt Test calls this after a failed test too, so the calendar is deleted in that case as well.
void TestCalendar::cleanup()
{
    delete m_calendar;
    m_calendar = nullptr;
}

CalendarItem TestCalendar::item(const QDate &day, const QString &caption, qint64 key)
{
    CalendarItem it;
    it.date = QDateTime(day, QTime(19, 30));
    it.caption = caption;
    it.picture = m_picture;
    it.background = QColor(227, 235, 246);
    it.kind = QStringLiteral("Tracking Session");
    it.key = key;
    // The key is captured by value, since the item may be copied or removed before the action
    // runs. The log entry names the class of the window passed in, as in "click 7
    // bw::MonthCalendar", which shows whether the calendar or the overflow list ran the action.
    it.clickAction = [this, key](QWidget *window) {
        m_log << QStringLiteral("click %1 %2").arg(key).arg(QLatin1String(window->metaObject()->className()));
    };
    // A right click also receives the day, logged in ISO form, as in "right 7 2015-03-18
    // bw::MonthCalendar".
    it.rightClickAction = [this, key](const QDate &d, QWidget *window) {
        m_log << QStringLiteral("right %1 %2 %3")
                     .arg(key)
                     .arg(d.toString(Qt::ISODate), QLatin1String(window->metaObject()->className()));
    };
    return it;
}

// The grid starts on the last first-weekday on or before the 1st. 1 August 2015 is a Saturday, so
// weeks from Sunday reach back six days to 26 July. 1 March 2015 is a Sunday and starts its own
// grid, but with weeks from Monday the grid goes back six days to 23 February.
void TestCalendar::firstShownDay_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<QDate>("first");
    QTest::newRow("month starting on Sunday") << 2015 << 3 << int(Qt::Sunday) << QDate(2015, 3, 1);
    QTest::newRow("month starting on Saturday") << 2015 << 8 << int(Qt::Sunday) << QDate(2015, 7, 26);
    QTest::newRow("weeks from Monday") << 2015 << 3 << int(Qt::Monday) << QDate(2015, 2, 23);
    QTest::newRow("leap February") << 2016 << 2 << int(Qt::Sunday) << QDate(2016, 1, 31);
}

void TestCalendar::firstShownDay()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, firstDay);
    QFETCH(QDate, first);
    MonthGrid grid;
    grid.setMonth(year, month, Qt::DayOfWeek(firstDay));
    grid.setArea(QRect(0, 0, 700, 620), 20, 20, 20);
    QCOMPARE(grid.firstShown(), first);
    // The grid always has six weeks, 42 days, whatever the length of the month, so the last day is
    // 41 days after the first.
    QCOMPARE(grid.lastShown(), first.addDays(41));
    // Every day of the month has a cell, and the cell leads back to it.
    for (QDate d(year, month, 1); d.month() == month; d = d.addDays(1))
        QCOMPARE(grid.dateAt(grid.cellRect(d).center()), d);
    // A day outside the grid gives a null rectangle, not the nearest cell.
    QVERIFY(grid.cellRect(first.addDays(-1)).isNull());
}

void TestCalendar::itemsStackedInTheirDayCell()
{
    const QDate day(2015, 3, 18);
    for (int i = 0; i < 2; ++i)
        m_calendar->addItem(item(day, QStringLiteral("0%1:00 PM Band").arg(i + 1), i + 1));
    m_calendar->addItem(item(QDate(2015, 3, 19), QStringLiteral("Next day"), 3));
    m_calendar->addItem(item(QDate(2015, 4, 18), QStringLiteral("April"), 4));
    // The spy is set up after the items are added and still catches the signal, because the redraw
    // is left to the event loop.
    QSignalSpy redrawn(m_calendar, &MonthCalendar::redrawn);
    QVERIFY(redrawn.wait(1000));
    // The count covers all months, so the April item is in it although it has no rectangle in this
    // view.
    QCOMPARE(m_calendar->itemCount(), 4);

    const QRect cell = m_calendar->cellRect(day);
    const QRect first = m_calendar->itemRect(day, 0);
    const QRect second = m_calendar->itemRect(day, 1);
    QVERIFY(cell.contains(first) && cell.contains(second));
    // QRect::bottom() is the last pixel row inside the rectangle, so the next item starts one
    // below it and the two touch without a gap.
    QCOMPARE(second.top(), first.bottom() + 1); // top to bottom, in the order added
    QVERIFY(m_calendar->itemRect(day, 2).isNull());
    QVERIFY(m_calendar->cellRect(QDate(2015, 3, 19)).contains(m_calendar->itemRect(QDate(2015, 3, 19), 0)));
    // Six weeks that begin on or before 1 March end by 11 April, so 18 April has no cell.
    QVERIFY(m_calendar->itemRect(QDate(2015, 4, 18), 0).isNull());
    // Two items fit in the cell, so there is no area for opening the overflow list.
    QVERIFY(m_calendar->moreRect(day).isNull());
    QCOMPARE(m_calendar->itemsOn(day).at(1).key, 2);

    // What is drawn in the cell is the item's background colour.
    const QImage image = m_calendar->grab().toImage();
    // Four pixels from the right edge, a point clear of the picture and of a short caption, so
    // just the background is read.
    const QPoint background(first.right() - 4, first.center().y());
    QCOMPARE(image.pixelColor(background), QColor(227, 235, 246));
    QCOMPARE(image.pixelColor(itemrow::pictureRect(first).center()), QColor(Qt::darkGreen));
}

// Where the click lands decides: on the background a single left click runs the action, on the
// caption or picture a double-click is needed, and a right click runs its own action at once. A
// double-click on the background contains a single click too but must run the action just once.
void TestCalendar::clickKinds_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("log");
    const QString click = QStringLiteral("click 7 bw::MonthCalendar");
    const QString right = QStringLiteral("right 7 2015-03-18 bw::MonthCalendar");
    QTest::newRow("single click on background") << "background" << false << int(Qt::LeftButton) << QStringList{click};
    QTest::newRow("double-click on background runs once") << "background" << true << int(Qt::LeftButton)
                                                          << QStringList{click};
    QTest::newRow("single click on caption") << "caption" << false << int(Qt::LeftButton) << QStringList{};
    QTest::newRow("double-click on caption") << "caption" << true << int(Qt::LeftButton) << QStringList{click};
    QTest::newRow("double-click on picture") << "picture" << true << int(Qt::LeftButton) << QStringList{click};
    QTest::newRow("right-click on caption") << "caption" << false << int(Qt::RightButton) << QStringList{right};
    QTest::newRow("right-click on picture") << "picture" << false << int(Qt::RightButton) << QStringList{right};
}

void TestCalendar::clickKinds()
{
    QFETCH(QString, where);
    QFETCH(bool, doubleClick);
    QFETCH(int, button);
    QFETCH(QStringList, log);

    const QDate day(2015, 3, 18);
    const CalendarItem it = item(day, QStringLiteral("7:30 PM Band"), 7);
    m_calendar->addItem(it);
    QSignalSpy clicked(m_calendar, &MonthCalendar::itemClicked);
    QSignalSpy rightClicked(m_calendar, &MonthCalendar::itemRightClicked);
    QSignalSpy dayDouble(m_calendar, &MonthCalendar::dayDoubleClicked);
    QSignalSpy dayRight(m_calendar, &MonthCalendar::dayRightClicked);

    const QRect row = m_calendar->itemRect(day, 0);
    QPoint pos;
    if (where == QLatin1String("picture"))
        pos = itemrow::pictureRect(row).center();
    else if (where == QLatin1String("caption"))
        pos = itemrow::captionRect(row, it, m_calendar->fontMetrics()).center();
    else
        pos = QPoint(row.right() - 4, row.center().y());

    if (doubleClick)
        QTest::mouseDClick(m_calendar, Qt::MouseButton(button), {}, pos);
    else
        QTest::mouseClick(m_calendar, Qt::MouseButton(button), {}, pos);

    QCOMPARE(m_log, log);
    // Each action that runs comes with exactly one signal, and a click that runs none, such as a
    // single click on the caption, sends none.
    QCOMPARE(clicked.size() + rightClicked.size(), int(log.size()));
    if (!rightClicked.isEmpty()) {
        QCOMPARE(rightClicked.at(0).at(0).value<CalendarItem>().key, 7);
        QCOMPARE(rightClicked.at(0).at(1).toDate(), day);
    }
    // A click on an item must not be reported as a double or right click on the day beneath it.
    QVERIFY(dayDouble.isEmpty());
    QVERIFY(dayRight.isEmpty());
}

// As a window system delivers it: press, release, press, double-click, release.
void TestCalendar::windowSystemDoubleClickRunsOnce()
{
    const QDate day(2015, 3, 18);
    m_calendar->addItem(item(day, QStringLiteral("Band"), 7));
    QSignalSpy dayClicked(m_calendar, &MonthCalendar::dayClicked);
    const QRect row = m_calendar->itemRect(day, 0);
    const QPointF pos(row.right() - 4, row.center().y());
    const QPointF global = m_calendar->mapToGlobal(pos);
    const QEvent::Type sequence[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                     QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
    // The timestamps lie 50 ms apart, close enough for the events to count as one double-click.
    quint64 time = 100000;
    for (QEvent::Type type : sequence) {
        // A mouse event names the button that changed and, separately, the buttons still held. On
        // a release the left button is the one that changed, but none is held any more.
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, pos, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        event.setTimestamp(time += 50);
        QApplication::sendEvent(m_calendar, &event);
    }
    // The sequence holds two presses, a double-click event and two releases, yet the action and
    // the day signal must each come once.
    QCOMPARE(m_log, QStringList{QStringLiteral("click 7 bw::MonthCalendar")});
    QCOMPARE(dayClicked.size(), 1);
}

void TestCalendar::daySignals()
{
    const QDate day(2015, 3, 18);
    m_calendar->addItem(item(day, QStringLiteral("Band"), 1));
    QSignalSpy dayClicked(m_calendar, &MonthCalendar::dayClicked);
    QSignalSpy dayDouble(m_calendar, &MonthCalendar::dayDoubleClicked);
    QSignalSpy dayRight(m_calendar, &MonthCalendar::dayRightClicked);

    // Below the items of a day, and on an empty day.
    const QPoint belowItems(m_calendar->cellRect(day).center().x(), m_calendar->cellRect(day).bottom() - 3);
    // 10 March has no items, so the whole cell belongs to the day.
    const QPoint emptyDay = m_calendar->cellRect(QDate(2015, 3, 10)).center();
    QTest::mouseDClick(m_calendar, Qt::LeftButton, {}, belowItems);
    QTest::mouseClick(m_calendar, Qt::RightButton, {}, emptyDay);
    QTest::mouseClick(m_calendar, Qt::LeftButton, {}, emptyDay);

    QCOMPARE(dayDouble.size(), 1);
    QCOMPARE(dayDouble.at(0).at(0).toDate(), day);
    QCOMPARE(dayRight.size(), 1);
    QCOMPARE(dayRight.at(0).at(0).toDate(), QDate(2015, 3, 10));
    // The last signal is checked and not the number of them, since the double-click on the 18th
    // may send a dayClicked of its own.
    QCOMPARE(dayClicked.constLast().at(0).toDate(), QDate(2015, 3, 10));
    QCOMPARE(m_calendar->selectedDate(), QDate(2015, 3, 10));
    QVERIFY(m_log.isEmpty());
}

void TestCalendar::neighbouringMonthDaysAreInert()
{
    QSignalSpy dayDouble(m_calendar, &MonthCalendar::dayDoubleClicked);
    QSignalSpy dayRight(m_calendar, &MonthCalendar::dayRightClicked);
    // 2 April has a cell in the grid of March, so there is a real place to click, but the days of
    // other months don't send these signals.
    const QPoint april = m_calendar->cellRect(QDate(2015, 4, 2)).center();
    QTest::mouseDClick(m_calendar, Qt::LeftButton, {}, april);
    QTest::mouseClick(m_calendar, Qt::RightButton, {}, april);
    QVERIFY(dayDouble.isEmpty());
    QVERIFY(dayRight.isEmpty());
}

void TestCalendar::overflowListRunsActionsWithItsWindow()
{
    const QDate day(2015, 3, 18);
    const int capacity = m_calendar->grid().capacity();
    // Three more than fit, so the cell cannot show them all.
    const int total = capacity + 3;
    for (int i = 0; i < total; ++i)
        m_calendar->addItem(item(day, QStringLiteral("Item %1").arg(i), 100 + i));
    QVERIFY(m_calendar->grid().overflows(total));
    // The last row of a full cell is given up for the link to the rest. With a capacity of 5, for
    // example, items 0 to 3 are drawn, item 4 has no rectangle, and the link opens a list of all
    // 8.
    QVERIFY(!m_calendar->itemRect(day, capacity - 2).isNull());
    QVERIFY(m_calendar->itemRect(day, capacity - 1).isNull());
    const QRect more = m_calendar->moreRect(day);
    QVERIFY(m_calendar->cellRect(day).contains(more));

    QTest::mouseClick(m_calendar, Qt::LeftButton, {}, more.center());
    OverflowList *list = m_calendar->overflowList();
    QVERIFY(list->isVisible());
    QCOMPARE(list->day(), day);
    // The list holds all items of the day, also those already visible in the cell.
    QCOMPARE(list->count(), total);
    QCOMPARE(list->list()->count(), total);
    QCOMPARE(list->calendar(), m_calendar);
    QVERIFY(m_log.isEmpty());

    const int last = total - 1;
    // The last row may lie outside the visible part of the list, and a click can only hit what is
    // scrolled into view.
    list->list()->scrollToItem(list->list()->item(last));
    const QPoint shown = list->list()->visualItemRect(list->list()->item(last)).center();
    // The rows are drawn in the viewport and visualItemRect uses its coordinates, so the clicks
    // are sent there and not to the list widget.
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, shown);
    QTest::mouseClick(list->list()->viewport(), Qt::RightButton, {}, shown);
    QCOMPARE(m_log, (QStringList{QStringLiteral("click %1 bw::OverflowList").arg(100 + last),
                                 QStringLiteral("right %1 2015-03-18 bw::OverflowList").arg(100 + last)}));

    // Items changed while the list is open show in it; another month closes it.
    m_calendar->addItem(item(day, QStringLiteral("Late booking"), 999));
    QSignalSpy redrawn(m_calendar, &MonthCalendar::redrawn);
    // The added item reaches the open list with the calendar's delayed redraw, so the new count
    // holds only after the wait. Changing the month closes the list at once.
    QVERIFY(redrawn.wait(1000));
    QCOMPARE(list->count(), total + 1);
    m_calendar->nextMonth();
    QVERIFY(!list->isVisible());
}

void TestCalendar::actionMayReloadTheCalendar()
{
    const QDate day(2015, 3, 18);
    CalendarItem it = item(day, QStringLiteral("Band"), 5);
    // The action removes the very item that is running it. The calendar has to work from its own
    // copy, because the signal sent for this click must still carry key 5.
    it.clickAction = [this, day](QWidget *) {
        m_calendar->clearItems();
        m_calendar->addItem(item(day, QStringLiteral("Reloaded"), 6));
    };
    m_calendar->addItem(it);
    QSignalSpy clicked(m_calendar, &MonthCalendar::itemClicked);
    const QRect row = m_calendar->itemRect(day, 0);
    QTest::mouseClick(m_calendar, Qt::LeftButton, {}, QPoint(row.right() - 4, row.center().y()));
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).value<CalendarItem>().key, 5);
    QCOMPARE(m_calendar->itemCount(), 1);
    QCOMPARE(m_calendar->itemsOn(day).at(0).key, 6);

    // A day click heard elsewhere may empty the calendar before the item's action.
    connect(m_calendar, &MonthCalendar::dayClicked, m_calendar, [this] { m_calendar->clearItems(); });
    // The reloaded item took the same first row, so the old position hits it. The day signal comes
    // first and empties the calendar, yet the item's signal must still follow with key 6.
    QTest::mouseClick(m_calendar, Qt::LeftButton, {}, QPoint(row.right() - 4, row.center().y()));
    QCOMPARE(m_calendar->itemCount(), 0);
    QCOMPARE(clicked.size(), 2);
    QCOMPARE(clicked.at(1).at(0).value<CalendarItem>().key, 6);
}

void TestCalendar::monthByMonth()
{
    QSignalSpy changed(m_calendar, &MonthCalendar::monthChanged);
    QSignalSpy redrawn(m_calendar, &MonthCalendar::redrawn);
    m_calendar->showMonth(2015, 12);
    // The step from December 2015 goes to January 2016, and the two steps back cross the year
    // again to November.
    m_calendar->nextMonth();
    QCOMPARE(m_calendar->year(), 2016);
    QCOMPARE(m_calendar->month(), 1);
    m_calendar->previousMonth();
    m_calendar->previousMonth();
    QCOMPARE(m_calendar->year(), 2015);
    QCOMPARE(m_calendar->month(), 11);
    // Four moves were made, so four signals are expected, each carrying the year and then the
    // month. The redraws are gathered into one instead.
    QCOMPARE(changed.size(), 4);
    QCOMPARE(changed.constLast().at(1).toInt(), 11);
    QVERIFY(redrawn.wait(1000));
    QCOMPARE(redrawn.size(), 1); // one rebuild for the moves made in a row

    m_calendar->addItem(item(QDate(2015, 12, 24), QStringLiteral("Carols"), 1));
    // 1 November 2015 is a Sunday, so a grid from that day ends on 12 December and has no cell for
    // the 24th.
    QVERIFY(m_calendar->itemRect(QDate(2015, 12, 24), 0).isNull());
    m_calendar->nextMonth();
    QVERIFY(!m_calendar->itemRect(QDate(2015, 12, 24), 0).isNull());
}

void TestCalendar::manyItemsOnlyShownMonthDrawn()
{
    // Hundreds of items per month over twenty years.
    const QDate start(2000, 1, 1);
    // Whole-number division puts three items on each day: items 0 to 2 on the first, 3 to 5 on the
    // second, and so on.
    for (int i = 0; i < 20000; ++i)
        m_calendar->addItem(item(start.addDays(i / 3), QStringLiteral("Session %1").arg(i), i));
    QCOMPARE(m_calendar->itemCount(), 20000);
    m_calendar->showMonth(2015, 3);
    const QDate day(2015, 3, 18);
    QCOMPARE(m_calendar->itemsOn(day).size(), 3);
    // 18 March 2015 is 5555 days after the start, so its three items have the keys 16665 to 16667.
    // The cast gives both sides of the comparison the same type.
    QCOMPARE(m_calendar->itemsOn(day).at(0).key, qint64(start.daysTo(day) * 3));
    QSignalSpy redrawn(m_calendar, &MonthCalendar::redrawn);
    QVERIFY(redrawn.wait(1000));
    QVERIFY(!m_calendar->grab().isNull());
}

// Confirmed bookings alternate between the title colour and light blue, tentative ones between
// pale yellow and yellow. A change of sort starts that sort's pair again: the confirmed booking
// after two tentative ones gets the title colour, not blue. A new day starts again as well.
void TestCalendar::colourAlternation_data()
{
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<QList<bool>>("tentative");
    QTest::addColumn<QList<QColor>>("colours");
    const QColor title(0, 84, 153);
    const QColor blue = ColourAlternation::lightBlue();
    const QColor pale = ColourAlternation::paleYellow();
    const QColor yellow = ColourAlternation::yellow();
    QTest::newRow("three bookings alternate") << QList<int>{1, 1, 1} << QList<bool>{false, false, false}
                                              << QList<QColor>{title, blue, title};
    QTest::newRow("tentative between")
        << QList<int>{1, 1, 1, 1} << QList<bool>{false, true, true, false} << QList<QColor>{title, pale, yellow, title};
    QTest::newRow("each day starts afresh") << QList<int>{1, 1, 2, 2} << QList<bool>{false, false, false, true}
                                            << QList<QColor>{title, blue, title, pale};
}

void TestCalendar::colourAlternation()
{
    QFETCH(QList<int>, days);
    QFETCH(QList<bool>, tentative);
    QFETCH(QList<QColor>, colours);
    // One object serves the whole row, because each colour depends on the calls before it; the
    // items have to be passed in their order of display.
    ColourAlternation alternation(QColor(0, 84, 153));
    QList<QColor> got;
    for (int i = 0; i < days.size(); ++i)
        got << alternation.next(QDate(2015, 3, days.at(i)), tentative.at(i));
    QCOMPARE(got, colours);
}

QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
