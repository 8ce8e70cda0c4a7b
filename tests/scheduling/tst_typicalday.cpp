/*
 * Drives the scheduling screens through one booking, from an empty calendar day to recorded hours
 * with a total. The helpers work combos, edit boxes and buttons the way a user would, and
 * test::whenopen registers what is to happen inside a session form before the double-click that
 * opens it. Results leave those callbacks through the captured locals booked and total, which are
 * checked once the double-click has returned. The second half reopens the session saved by the
 * first, so the order of the steps matters.
 */
#include "schedfixture.h"
#include "screenhelper.h"

#include "data/cursor/cursor.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/calendar/monthcalendar.h"
#include "framework/controls/datetimepicker.h"
#include "framework/controls/txttime.h"
#include "framework/lookup/cboaed.h"
#include "scheduling/screens/clientcombo.h"
#include "scheduling/screens/frmcalendar.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/screens/invitemcombo.h"
#include "scheduling/screens/schedulingscreens.h"
#include "scheduling/screens/sessiondetailspage.h"
#include "scheduling/screens/timedetailspage.h"
#include "scheduling/screens/timeentriespage.h"
#include "scheduling/screens/timelistpage.h"

#include <QPushButton>

using namespace bw;

namespace {

// Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the signal is
// sent by hand for the code that listens to it. A missing text fails the test but returns only
// from this helper, not from its caller.
void pick(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Selecting everything first makes the typed keys replace what the box held instead of adding to
// it; Return then ends the entry.
void typeInto(QLineEdit *box, const QString &keys)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, keys);
    QTest::keyClick(box, Qt::Key_Return);
}

void click(QWidget *page, const char *name)
{
    auto *button = page->findChild<QPushButton *>(QLatin1String(name));
    // A click on a disabled button would do nothing, and the test would fail later, far from the
    // cause, so the state is checked first and the button's name reported.
    QVERIFY2(button && button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class tst_typicalday : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerschedulingscreens(); }
    void bookAndRecordTheHours();
};

// Double-click a day, book a session for a client, save, see it on the
// calendar with its type's picture, enter its times, see the total.
void tst_typicalday::bookAndRecordTheHours()
{
    test::StudioData data;
    data.client(QStringLiteral("Other Act"));
    data.client(QStringLiteral("The Band"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    data.sessionType(QStringLiteral("Mixing"), QStringLiteral("mixing.png"));
    data.sessionType(QStringLiteral("Tracking"), QStringLiteral("tracking.png"));
    // Added before the item because itemtyp_fk 1 below refers to the first row of item_type.
    data.add(QStringLiteral("item_type"), {{QStringLiteral("itmtyp_dsc"), QStringLiteral("Charge")}});
    data.add(QStringLiteral("inv_item"), {{QStringLiteral("item_dsc"), QStringLiteral("Studio hour")},
                                         {QStringLiteral("itemtyp_fk"), 1},
                                         {QStringLiteral("item_amt"), QStringLiteral("50.00")}});
    ScopedScriptedPrompter prompter;
    const QDate day = QDate::currentDate().addDays(5);

    frmcalendar calendar;
    calendar.show();
    // Five days ahead may fall in the next month, so the calendar is moved to the month of that
    // day.
    calendar.calendar()->showMonth(day.year(), day.month());
    QVERIFY(calendar.calendar()->itemsOn(day).isEmpty());

    bool booked = false;
    // Registered before the double-click because booked is read right after it, by which time the
    // form must have been filled in and closed.
    test::whenopen<frmsessions>([&](frmsessions *form) {
        SessionDetailsPage *page = form->detailspage();
        pick(page->clientcombo(), QStringLiteral("The Band"));
        QCOMPARE(page->contactbox()->text(), QStringLiteral("Ann Lee"));
        // The digits 0730 are taken as half past seven in the evening: the caption below reads
        // 07:30 PM and the time entry starts at 19:30.
        typeInto(page->timebox(), QStringLiteral("0730"));
        pick(page->typecombo(), QStringLiteral("Tracking"));
        typeInto(page->findChild<QLineEdit *>(QStringLiteral("txtHours")), QStringLiteral("2.5"));
        click(page, "cmdSave");
        // Counts as booked only if saving raised no question and the record now has a positive
        // key.
        booked = prompter.asked().isEmpty() && form->workset().currentKey() > 0;
        form->close();
    });
    QTest::mouseDClick(calendar.calendar(), Qt::LeftButton, {}, calendar.calendar()->cellRect(day).center());
    QVERIFY2(booked, qPrintable(prompter.asked().value(0).text));

    const QList<CalendarItem> items = calendar.calendar()->itemsOn(day);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].caption, QStringLiteral("07:30 PM The Band"));
    QCOMPARE(items[0].picture, QStringLiteral(":/images/sessiontypes/tracking.png"));

    QString total;
    test::whenopen<frmsessions>([&](frmsessions *form) {
        QVERIFY(form->onesession());
        form->pages()->setactivepage(form->timepage());
        TimeListPage *list = form->timepage()->listpage();
        QCOMPARE(list->totalbox()->text(), QStringLiteral("0.00"));
        click(list, "cmdAdd");
        TimeDetailsPage *details = form->timepage()->detailspage();
        // A new time entry starts from the session's own day and start time, with nothing typed
        // here.
        QCOMPARE(details->startpicker()->value(), QDateTime(day, QTime(19, 30)));
        pick(details->itemcombo(), QStringLiteral("Studio hour"));
        click(details, "cmdSave");
        form->timepage()->innerpages()->setactivepage(list);
        // Read while the form is still open, since the box belongs to it. The 2.5 hours booked on
        // the session turn the total from 0.00 into 2.50.
        total = list->totalbox()->text();
        form->close();
    });
    // Aims at the first entry of the day rather than at the cell, so that the double-click opens
    // the saved session instead of booking another.
    const QRect row = calendar.calendar()->itemRect(day, 0);
    QVERIFY(!row.isNull());
    QTest::mouseDClick(calendar.calendar(), Qt::LeftButton, {}, row.center());
    QCOMPARE(total, QStringLiteral("2.50"));
    QVERIFY(prompter.asked().isEmpty());
    QCOMPARE(data.count(QStringLiteral("sess_time")), 1);
}

QTEST_MAIN(tst_typicalday)
#include "tst_typicalday.moc"
