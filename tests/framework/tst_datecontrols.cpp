/*
 * Checks how typed text becomes a date or time, from the bare rules in daterules up through the
 * single box, the drop-down picker, the date range and the paired date and time. In the controls,
 * text is set or typed first and validateentry, or leaving the box, then turns it into a value or
 * refuses it. Refusals are read back from a scripted prompter, which has to exist before the entry
 * is judged. Tests that follow the focus first show and activate a window, since a widget gets
 * keyboard focus only in an active one.
 */
#include "data/core/prompt.h"
#include "framework/controls/clockedit.h"
#include "framework/controls/cntdate.h"
#include "framework/controls/datebox.h"
#include "framework/controls/daterange.h"
#include "framework/controls/daterules.h"
#include "framework/controls/datetimepicker.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace bw;

class TestDateControls : public QObject {
    Q_OBJECT
private slots:
    void parseTypedDate_data();
    void parseTypedDate();
    void dateBoxKeepsRefusedText();
    void dateProblemSaysWhatIsWrong_data();
    void dateProblemSaysWhatIsWrong();
    void refusedDateToldAndFocusKept();
    void refusingBoxesDoNotPullFocusBackAndForth();
    void dropDownCalendarFollowsBox();
    void dropDownWeeksStartSundayAndEscapeCloses();
    void throughDateReadsAsLastDay();
    void checkdates_data();
    void checkdates();
    void pickerPartsEmptiness();
    void timePartOnlyWithDate();
    void pickerHookAfterEachChange();
    void pickerPartsColoured();
};

void TestDateControls::parseTypedDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QDate>("date");
    QTest::newRow("slashes") << "03/02/2015" << true << QDate(2015, 3, 2);
    QTest::newRow("short parts") << "3/2/2015" << true << QDate(2015, 3, 2);
    QTest::newRow("dashes") << "12-31-9999" << true << QDate(9999, 12, 31);
    QTest::newRow("digits only") << "03022015" << true << QDate(2015, 3, 2);
    // Two-digit years are placed by the reference day that the test passes, 1 June 2024: 15 gives
    // 2015 and 35 still gives 2035, but 76 falls back to 1976.
    QTest::newRow("two-digit year recent") << "3/2/15" << true << QDate(2015, 3, 2);
    QTest::newRow("two-digit year last century") << "7/4/76" << true << QDate(1976, 7, 4);
    QTest::newRow("two-digit year near future") << "1/1/35" << true << QDate(2035, 1, 1);
    // Blank text is accepted and yields a null date, so an empty entry is not an error.
    QTest::newRow("blank") << "   " << true << QDate();
    QTest::newRow("no such day") << "02/30/2015" << false << QDate();
    QTest::newRow("words") << "tomorrow" << false << QDate();
}

void TestDateControls::parseTypedDate()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QDate, date);
    QDate parsed;
    // The fixed reference day keeps the two-digit years from shifting as the real clock moves on.
    // The result is compared for refused text too, where it must still be a null date.
    QCOMPARE(daterules::parsedate(text, &parsed, QDate(2024, 6, 1)), ok);
    QCOMPARE(parsed, date);
}

void TestDateControls::dateBoxKeepsRefusedText()
{
    ScopedScriptedPrompter prompter;
    DateBox box;
    QCOMPARE(box.text(), QString());
    box.setValue(QDate(2015, 3, 2));
    QCOMPARE(box.text(), QStringLiteral("03/02/2015"));
    box.setText(QStringLiteral("02/30/2015"));
    // Text that is set from code is not judged until validateentry runs, so the box can hold
    // 02/30/2015 while its value is still the earlier date.
    QVERIFY(!box.validateentry());
    QCOMPARE(box.text(), QStringLiteral("02/30/2015"));
    // A refusal leaves the last accepted value in place, so text and value differ until the entry
    // is corrected.
    QCOMPARE(box.value(), QDate(2015, 3, 2));
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked().value(0).text,
             QStringLiteral("\"02/30/2015\" is not a valid date: the day must be from 1 to 28 in February 2015."));
    QCOMPARE(prompter.asked().value(0).title, QStringLiteral("Invalid Entry"));
    // Accepted text is rewritten in full form, here from 2/28/15 to 02/28/2015.
    box.setText(QStringLiteral("2/28/15"));
    QVERIFY(box.validateentry());
    QCOMPARE(box.text(), QStringLiteral("02/28/2015"));
    box.clear();
    QVERIFY(box.validateentry());
    QVERIFY(box.isEmpty());
    QCOMPARE(box.text(), QString());
}

void TestDateControls::dateProblemSaysWhatIsWrong_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    // An empty problem text means that the entry is accepted, and this holds for blank text as
    // well.
    QTest::newRow("a date") << "03/02/2015" << QString();
    QTest::newRow("blank") << "  " << QString();
    // Month 13 and day 45 are both wrong, but only the month is reported: the number of days can't
    // be known without a valid month.
    QTest::newRow("month 13") << "13/45/2026" << "\"13/45/2026\" is not a valid date: the month must be from 1 to 12.";
    QTest::newRow("month 0") << "00/12/2026" << "\"00/12/2026\" is not a valid date: the month must be from 1 to 12.";
    QTest::newRow("day 31 in April") << "4/31/2026"
                                     << "\"4/31/2026\" is not a valid date: the day must be from 1 to 30 in April 2026.";
    // The upper limit comes from the month and year that were typed; 2025 is not a leap year, so
    // February ends at 28.
    QTest::newRow("leap day") << "02/29/2025"
                              << "\"02/29/2025\" is not a valid date: the day must be from 1 to 28 in February 2025.";
    QTest::newRow("day 0") << "01/00/2026"
                           << "\"01/00/2026\" is not a valid date: the day must be from 1 to 31 in January 2026.";
    QTest::newRow("year 0") << "01/01/0000" << "\"01/01/0000\" is not a valid date: the year must be from 1 to 9999.";
    // The sample date in this message is the reference day passed by the test, 1 June 2024, so the
    // expected text depends on that argument.
    QTest::newRow("words") << "tomorrow"
                           << "\"tomorrow\" is not a valid date: type the month, day and year, for example 06/01/2024.";
}

void TestDateControls::dateProblemSaysWhatIsWrong()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);
    QCOMPARE(daterules::problem(text, QDate(2024, 6, 1)), problem);
}

// Typed and left with Tab as a user does: the message says what is wrong,
// the text stays and the focus returns to the box once the message is read.
void TestDateControls::refusedDateToldAndFocusKept()
{
    ScopedScriptedPrompter prompter;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new DateBox(&window);
    // The line edit gives Tab somewhere to go; without a second widget that takes focus, the date
    // box might never be left.
    auto *next = new QLineEdit(&window);
    layout->addWidget(box);
    layout->addWidget(next);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("13/45/2026"));
    QTest::keyClick(box, Qt::Key_Tab);
    // Polled rather than checked once, as the focus may come back only after further events have
    // been handled.
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked().value(0).text,
             QStringLiteral("\"13/45/2026\" is not a valid date: the month must be from 1 to 12."));
    QCOMPARE(prompter.asked().value(0).icon, Icon::Exclamation);
    QCOMPARE(box->text(), QStringLiteral("13/45/2026"));
    // Emptiness goes by the accepted value, not by the text: the box still shows 13/45/2026 but
    // never held a date.
    QVERIFY(box->isEmpty());
}

void TestDateControls::refusingBoxesDoNotPullFocusBackAndForth()
{
    ScopedScriptedPrompter prompter;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new DateBox(&window);
    auto *second = new DateBox(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    // Both boxes hold bad text, so Tab moves from one refusal into another. If leaving the second
    // box were also judged while the focus is sent back, each would claim the focus in turn and
    // messages would pile up.
    first->setText(QStringLiteral("13/45/2015"));
    second->setText(QStringLiteral("not a date"));
    QTest::keyClick(first, Qt::Key_Tab);
    QTRY_VERIFY(first->hasFocus());
    // Gives delayed focus changes time to run, so that a late jump to the second box would show in
    // the next check.
    QTest::qWait(50);
    QVERIFY(first->hasFocus());
    // One message, about the first box: the second was not judged on the way back.
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked().value(0).text,
             QStringLiteral("\"13/45/2015\" is not a valid date: the month must be from 1 to 12."));
    QCOMPARE(first->text(), QStringLiteral("13/45/2015"));
}

// The same first day of the week as the month calendar; Escape closes the
// drop-down and leaves the typed date alone.
void TestDateControls::dropDownWeeksStartSundayAndEscapeCloses()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *picker = new cntdate(&window);
    layout->addWidget(picker);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(picker->calendar()->firstDayOfWeek(), Qt::Sunday);
    // The drop-down is held to the shared rule as well as to Sunday itself, so changing only one
    // of them fails here.
    QCOMPARE(picker->calendar()->firstDayOfWeek(), daterules::firstweekday());
    picker->setValue(QDate(2026, 12, 23));
    picker->txtDate()->setFocus();
    QTRY_VERIFY(picker->txtDate()->hasFocus());
    QTest::keyClick(picker->txtDate(), Qt::Key_F4);
    QTRY_VERIFY(picker->isCalendarShown());
    // The open calendar takes the focus, so Escape is sent to whichever widget has it now and not
    // to the date box.
    QWidget *grid = QApplication::focusWidget();
    QVERIFY(grid);
    QTest::keyClick(grid, Qt::Key_Escape);
    QTRY_VERIFY(!picker->isCalendarShown());
    QTRY_VERIFY(picker->txtDate()->hasFocus());
    // Closing with Escape picks no day, so the value set before opening is unchanged.
    QCOMPARE(picker->value(), QDate(2026, 12, 23));
}

void TestDateControls::dropDownCalendarFollowsBox()
{
    cntdate picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.setValue(QDate(2015, 3, 2));
    // A value set from code moves the calendar's selection even while the calendar is closed.
    QCOMPARE(picker.calendar()->selectedDate(), QDate(2015, 3, 2));

    QTest::keyClick(picker.txtDate(), Qt::Key_F4);
    QVERIFY(picker.isCalendarShown());
    // A second request while it is shown changes nothing.
    QTest::keyClick(picker.txtDate(), Qt::Key_Down, Qt::AltModifier);
    QVERIFY(picker.isCalendarShown());

    // The spy starts after the first setValue, so it counts only what the calendar click causes.
    QSignalSpy changed(&picker, &cntdate::valueChanged);
    // Emitting the signal stands in for a mouse click on a day. It has to close the calendar, fill
    // in the box and report a single change, although both the calendar and the box are updated.
    emit picker.calendar()->clicked(QDate(2015, 3, 20));
    QVERIFY(!picker.isCalendarShown());
    QCOMPARE(picker.value(), QDate(2015, 3, 20));
    QCOMPARE(picker.txtDate()->text(), QStringLiteral("03/20/2015"));
    QCOMPARE(changed.size(), 1);

    picker.txtDate()->setText(QStringLiteral("04/01/2015"));
    // Typed text reaches the calendar through validation; setting the text alone is not enough to
    // rely on.
    QVERIFY(picker.txtDate()->validateentry());
    QCOMPARE(picker.calendar()->selectedDate(), QDate(2015, 4, 1));

    picker.setCobjmode(QStringLiteral("M"));
    QCOMPARE(picker.txtDate()->cobjmode(), QStringLiteral("M"));
}

void TestDateControls::throughDateReadsAsLastDay()
{
    daterange range;
    // A new range starts open at the lower end and with today as its upper end.
    QCOMPARE(range.dthrough(), QDate::currentDate());
    QVERIFY(!range.dfrom().isValid());
    range.txtThrough()->clear();
    QVERIFY(range.txtThrough()->validateentry());
    // An emptied upper end is stored and shown as the last day, 12/31/9999, so a comparison with
    // it needs no special case for "no limit".
    QCOMPARE(range.dthrough(), QDate(9999, 12, 31));
    QCOMPARE(range.txtThrough()->text(), QStringLiteral("12/31/9999"));
}

void TestDateControls::checkdates_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("through");
    QTest::addColumn<bool>("ok");
    QTest::newRow("reversed") << QDate(2015, 3, 1) << QDate(2015, 2, 28) << false;
    QTest::newRow("same day") << QDate(2015, 3, 1) << QDate(2015, 3, 1) << true;
    // A null lower date is no limit and never counts as reversed; the null upper date in the next
    // row is read as 9999-12-31, which no lower date can exceed.
    QTest::newRow("no lower limit") << QDate() << QDate(2015, 2, 28) << true;
    QTest::newRow("no upper limit") << QDate(2015, 3, 1) << QDate() << true;
}

void TestDateControls::checkdates()
{
    QFETCH(QDate, from);
    QFETCH(QDate, through);
    QFETCH(bool, ok);
    ScopedScriptedPrompter prompter;
    QWidget window;
    auto *range = new daterange(&window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The focus starts in the other box, so finding it in the From box after a failed check proves
    // that checkdates moved it.
    range->txtThrough()->setFocus();
    range->setDfrom(from);
    range->setDthrough(through);

    QCOMPARE(range->checkdates(), ok);
    QCOMPARE(range->dthrough(), through.isValid() ? through : QDate(9999, 12, 31));
    // Only the reversed range may prompt; limits that are open or equal pass silently.
    QCOMPARE(prompter.asked().size(), ok ? 0 : 1);
    if (!ok) {
        const Message &m = prompter.asked().constFirst();
        QCOMPARE(m.text, QStringLiteral("From Date cannot be greater than To Date."));
        QCOMPARE(m.title, QStringLiteral("Problem With Dates"));
        QCOMPARE(m.icon, Icon::Exclamation);
        QTRY_VERIFY(range->txtFrom()->hasFocus());
    }
}

void TestDateControls::pickerPartsEmptiness()
{
    DateTimePicker picker;
    QVERIFY(picker.isEmpty() && picker.isDateEmpty() && picker.isTimeEmpty());
    picker.setValue(QDateTime(QDate(2015, 3, 2), QTime(19, 30, 0, 250)));
    QVERIFY(!picker.isDateEmpty() && !picker.isTimeEmpty());
    // The 250 milliseconds are dropped, so 19:30:00.250 reads back as 19:30:00.
    QCOMPARE(picker.value(), QDateTime(QDate(2015, 3, 2), QTime(19, 30)));
    QCOMPARE(picker.timePart()->displayText(), QStringLiteral("19:30:00"));

    // Emptying only the time leaves the date in its part, but the pair as a whole then counts as
    // empty and its value is invalid: a date without a time is not a date-time.
    picker.timePart()->setTime(QTime());
    QVERIFY(!picker.isDateEmpty());
    QVERIFY(picker.isTimeEmpty());
    QVERIFY(picker.isEmpty());
    QVERIFY(!picker.value().isValid());

    picker.setValue(QDateTime());
    QVERIFY(picker.isDateEmpty() && picker.isTimeEmpty());
}

void TestDateControls::timePartOnlyWithDate()
{
    DateTimePicker picker;
    QVERIFY(!picker.timePart()->isEnabled());
    picker.datePart()->setValue(QDate(2015, 3, 2));
    QVERIFY(picker.timePart()->isEnabled());
    // Four digits without a colon are taken as hours and minutes, so 0800 becomes 08:00.
    picker.timePart()->setText(QStringLiteral("0800"));
    QVERIFY(picker.timePart()->validateentry());
    QCOMPARE(picker.value(), QDateTime(QDate(2015, 3, 2), QTime(8, 0)));

    // Clearing the date takes the time with it.
    picker.datePart()->txtDate()->clear();
    QVERIFY(picker.datePart()->txtDate()->validateentry());
    QVERIFY(picker.isTimeEmpty());
    QVERIFY(!picker.timePart()->isEnabled());

    picker.setEnabled(false);
    // A value can be set while the picker is disabled, but having a date must not enable the time
    // part on its own. It becomes enabled with the picker, because the date is already there.
    picker.setValue(QDateTime(QDate(2015, 3, 2), QTime(9, 0)));
    QVERIFY(!picker.timePart()->isEnabled());
    picker.setEnabled(true);
    QVERIFY(picker.timePart()->isEnabled());
}

void TestDateControls::pickerHookAfterEachChange()
{
    ScopedScriptedPrompter prompter;
    DateTimePicker picker;
    QSignalSpy changed(&picker, &DateTimePicker::valueChanged);
    const QDateTime start(QDate(2015, 3, 2), QTime(19, 30));
    picker.setValue(start);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toDateTime(), start);
    // Setting the same value again is not a change and must stay silent, or listeners that write
    // the value back could loop.
    picker.setValue(start);
    QCOMPARE(changed.size(), 1);

    picker.timePart()->setText(QStringLiteral("22:00:00"));
    QVERIFY(picker.timePart()->validateentry());
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(1).at(0).toDateTime(), QDateTime(QDate(2015, 3, 2), QTime(22, 0)));

    // A refused time is treated differently from a refused date: the date box keeps its last
    // value, while here the picker loses its time. That counts as a change, so a third signal
    // carries an invalid date-time.
    picker.timePart()->setText(QStringLiteral("25:00:00"));
    QVERIFY(!picker.timePart()->validateentry());
    QCOMPARE(prompter.notices(), QStringList{QStringLiteral("Invalid Time Entered")});
    QCOMPARE(changed.size(), 3);
    QVERIFY(!changed.at(2).at(0).toDateTime().isValid());
}

void TestDateControls::pickerPartsColoured()
{
    DateTimePicker picker;
    const QColor paleYellow(255, 255, 128);
    picker.setDateColor(paleYellow);
    picker.setTimeColor(Qt::white);
    // The colours are read from the Base role, which is the background of the entry field, and
    // each part must take only its own.
    QCOMPARE(picker.datePart()->txtDate()->palette().color(QPalette::Base), paleYellow);
    QCOMPARE(picker.timePart()->palette().color(QPalette::Base), QColor(Qt::white));
    // The mode is set once on the picker and has to reach both parts, or one half could behave
    // differently from the other.
    picker.setCobjmode(QStringLiteral("M"));
    QCOMPARE(picker.datePart()->cobjmode(), QStringLiteral("M"));
    QCOMPARE(picker.timePart()->cobjmode(), QStringLiteral("M"));
}

QTEST_MAIN(TestDateControls)
#include "tst_datecontrols.moc"
