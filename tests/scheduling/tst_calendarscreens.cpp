// The overlap warning and the calendar feed through the screens: the
// sessions screen's save and delete, the calendar's overlap mark, and the
// "Export Calendar" screen.

#include "schedfixture.h"

#include "data/cursor/cursor.h"
#include "data/values/decimal.h"
#include "framework/base/pgfbw.h"
#include "framework/calendar/monthcalendar.h"
#include "framework/context/contextvalues.h"
#include "framework/dialogs/scriptedfilechooser.h"
#include "framework/launcher/launcher.h"
#include "scheduling/calendar/icalendar.h"
#include "scheduling/calendar/icsexport.h"
#include "scheduling/screens/frmcalendar.h"
#include "scheduling/screens/frmexportcalendar.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/screens/schedulingscreens.h"
#include "scheduling/screens/sessiondetailspage.h"
#include "scheduling/screens/sessionlistpage.h"
#include "scheduling/sessions/overlapcheck.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolTip>

using namespace bw;

namespace {

// Qt tests that drive the session, calendar and export forms against a small studio and check the
// outcome in the stored rows, in the messages the scripted prompter gathers and in the bytes of
// the .ics files on disk. Each test builds its own Studio, books sessions, acts through a form and
// reads the results back. Answers for prompts and file choosers are queued before the action that
// asks for them. The feed folder and the overlap switch are set through free functions and outlast
// the forms, so tests that change them put them back at the end.
QVariantMap hours(const QString &qty, const QVariantMap &more = {})
{
    // The copy comes first and sess_qty is inserted after it, so the quantity given here wins over
    // one already in the map.
    QVariantMap values = more;
    values.insert(QStringLiteral("sess_qty"), QVariant::fromValue(Decimal::fromString(qty)));
    return values;
}

QByteArray readAll(const QString &file)
{
    QFile f(file);
    // A file that cannot be opened reads as empty. A check that a line is absent would pass on
    // that, so the delete tests also look for the session they kept.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray uidLine(qint64 session)
{
    // The CRLF is part of the match, so a longer UID that merely begins with the same text does
    // not count.
    return "UID:" + icalendar::uid(session).toUtf8() + "\r\n";
}

// Members initialise in the order they are declared: data has to stay first because the clients
// and the session type are created through it.
struct Studio {
    test::StudioData data;
    qint64 band = data.client(QStringLiteral("The Band"));
    qint64 duo = data.client(QStringLiteral("Duo"));
    qint64 tracking = data.sessionType(QStringLiteral("Tracking"));
    // Counted from today, so the bookings lie ahead whenever the tests run; near a month's end the
    // day falls in the next month.
    QDate day = QDate::currentDate().addDays(3);
};

} // namespace

class tst_calendarscreens : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots, so the screens are registered before
    // exportScreen opens one by name.
    void initTestCase() { registerschedulingscreens(); }
    void saveWarnsAndFeeds();
    void deleteFromListFeeds();
    void calendarDeleteFeeds();
    void calendarShowsOverlapMark();
    void exportScreen();
    void exportScreenSettings();
};

void tst_calendarscreens::saveWarnsAndFeeds()
{
    Studio s;
    s.data.session(s.duo, s.tracking, s.day, QStringLiteral("08:00"), QStringLiteral("PM"), hours("2"));
    // One hour from 5 PM ends at 6 PM, clear of Duo's 8 to 10 PM, so the overlap arises only from
    // the edit below.
    const qint64 mine = s.data.session(s.band, s.tracking, s.day, QStringLiteral("05:00"), QStringLiteral("PM"), hours("1"));
    QTemporaryDir folder;
    icsexport::setfeedfolder(folder.path());
    const QString feed = folder.filePath(QStringLiteral("brindlework.ics"));
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    // Declared before the form is built, so that it opens on this booking.
    scope.declare(QStringLiteral("piSession"), mine);
    frmsessions form;
    QVERIFY(form.loaded());
    form.show();
    // Moved into the other booking: saved all the same, and told.
    form.workset().work()->setValue(QStringLiteral("sess_tme"), QStringLiteral("07:30"));
    // Only the hour was changed and PM stays: the session now runs from 7:30 to 8:30 PM, half an
    // hour into Duo's.
    form.workset().work()->setValue(QStringLiteral("sess_dsc"), QStringLiteral("Moved"));
    QVERIFY(form.detailspage()->dosave());
    QCOMPARE(s.data.count(QStringLiteral("session"), QStringLiteral("sess_tme = ?"), {QStringLiteral("07:30")}), 1);
    const QString date = s.day.toString(QStringLiteral("MM/dd/yyyy"));
    QCOMPARE(prompter.notices(),
             QStringList{QStringLiteral("This session overlaps Duo's session from %1 08:00:00 PM to %1 10:00:00 PM.").arg(date)});
    // The overlap is told as a notice, not put as a question, so no answer had to be queued for
    // the save.
    QVERIFY(prompter.asked().isEmpty());
    QVERIFY(readAll(feed).contains(uidLine(mine)));
    QVERIFY(readAll(feed).contains("DESCRIPTION:Moved\r\n"));
    // Moved out again: no notice.
    form.workset().work()->setValue(QStringLiteral("sess_tme"), QStringLiteral("10:00"));
    // 10 PM is the moment Duo's session ends, so this also holds that sessions which merely touch
    // do not overlap.
    QVERIFY(form.detailspage()->dosave());
    // Notices add up over the prompter's life; still one means the second save added none.
    QCOMPARE(prompter.notices().size(), 1);
    // exportScreenSettings expects to start without a feed folder, so none may be left set.
    icsexport::setfeedfolder(QString());
}

void tst_calendarscreens::deleteFromListFeeds()
{
    Studio s;
    const qint64 keep = s.data.session(s.duo, s.tracking, s.day, QStringLiteral("08:00"), QStringLiteral("PM"));
    // A day later than the other booking, which puts it at the top of the list and makes it the
    // current row.
    const qint64 gone = s.data.session(s.band, s.tracking, s.day.addDays(1), QStringLiteral("08:00"), QStringLiteral("PM"));
    QTemporaryDir folder;
    icsexport::setfeedfolder(folder.path());
    const QString feed = folder.filePath(QStringLiteral("brindlework.ics"));
    ScopedScriptedPrompter prompter;
    frmsessions form;
    QVERIFY(form.loaded());
    form.show();
    // The list shows the latest session first.
    QCOMPARE(form.workset().currentKey(), gone);
    prompter.queue(Answer::Yes);
    form.listpage()->dodelete();
    QCOMPARE(s.data.count(QStringLiteral("session")), 1);
    const QByteArray content = readAll(feed);
    QVERIFY(content.contains(uidLine(keep)));
    QVERIFY(!content.contains(uidLine(gone)));
    icsexport::setfeedfolder(QString());
}

void tst_calendarscreens::calendarDeleteFeeds()
{
    Studio s;
    const qint64 keep = s.data.session(s.duo, s.tracking, s.day, QStringLiteral("08:00"), QStringLiteral("PM"));
    const qint64 gone = s.data.session(s.band, s.tracking, s.day, QStringLiteral("09:00"), QStringLiteral("PM"));
    QTemporaryDir folder;
    icsexport::setfeedfolder(folder.path());
    const QString feed = folder.filePath(QStringLiteral("brindlework.ics"));
    ScopedScriptedPrompter prompter;
    frmcalendar calendar;
    QVERIFY(calendar.loaded());
    prompter.queue(Answer::Yes);
    // The key is passed in directly, so nothing has to be selected and the calendar need not be
    // shown.
    calendar.deletesession(gone);
    const QByteArray content = readAll(feed);
    QVERIFY(content.contains(uidLine(keep)));
    QVERIFY(!content.contains(uidLine(gone)));
    icsexport::setfeedfolder(QString());
}

void tst_calendarscreens::calendarShowsOverlapMark()
{
    Studio s;
    s.data.session(s.band, s.tracking, s.day, QStringLiteral("07:00"), QStringLiteral("PM"), hours("2"));
    s.data.session(s.duo, s.tracking, s.day, QStringLiteral("08:00"), QStringLiteral("PM"), hours("1"));
    // Same client and hour as the overlapping booking but alone on its day, to show that the mark
    // belongs to one day only.
    s.data.session(s.duo, s.tracking, s.day.addDays(1), QStringLiteral("08:00"), QStringLiteral("PM"), hours("1"));
    ScopedScriptedPrompter prompter;
    {
        frmcalendar calendar;
        QVERIFY(calendar.loaded());
        // The mark and cell rectangles checked below depend on the widget's size, so it is sized
        // and shown first.
        calendar.resize(900, 680);
        calendar.show();
        MonthCalendar *month = calendar.calendar();
        // The booked day may lie in the month after the current one, so its month is chosen
        // explicitly.
        month->showMonth(s.day.year(), s.day.month());
        QCOMPARE(month->dayMark(s.day), QStringLiteral("Overlapping sessions:\n07:00 PM The Band\n08:00 PM Duo"));
        QVERIFY(month->dayMark(s.day.addDays(1)).isEmpty());
        const QRect mark = month->dayMarkRect(s.day);
        QVERIFY(!mark.isNull());
        QVERIFY(month->cellRect(s.day).contains(mark));
        // Its tool tip tells which sessions overlap.
        QHelpEvent help(QEvent::ToolTip, mark.center(), month->mapToGlobal(mark.center()));
        QCoreApplication::sendEvent(month, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), month->dayMark(s.day));
        QToolTip::hideText();
        // The items keep their colours.
        const QList<CalendarItem> items = month->itemsOn(s.day);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(1).background, QColor(227, 235, 246));
    }
    // With the warning turned off there is no mark.
    overlapcheck::setEnabled(false);
    // Built after the switch is turned off, so no mark worked out by the earlier calendar can
    // linger.
    frmcalendar calendar;
    calendar.calendar()->showMonth(s.day.year(), s.day.month());
    QVERIFY(calendar.calendar()->dayMark(s.day).isEmpty());
    overlapcheck::setEnabled(true);
}

void tst_calendarscreens::exportScreen()
{
    Studio s;
    const qint64 inside = s.data.session(s.band, s.tracking, s.day, QStringLiteral("08:00"), QStringLiteral("PM"));
    // Forty days on, well past the ten-day range exported below.
    const qint64 outside =
        s.data.session(s.band, s.tracking, s.day.addDays(40), QStringLiteral("08:00"), QStringLiteral("PM"));
    ScopedScriptedPrompter prompter;
    Launcher::instance().doform(QStringLiteral("frmexportcalendar"));
    auto *form = qobject_cast<frmexportcalendar *>(Launcher::instance().screen(QStringLiteral("frmexportcalendar")));
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Export Calendar"));
    form->frombox()->setDate(s.day);
    form->tobox()->setDate(s.day.addDays(10));
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("range.ics"));
    ScopedScriptedFileChooser files;
    files.queue(file);
    // Clicking the real button covers its connection too; the refusal further down calls doexport
    // directly to see its result.
    form->findChild<QPushButton *>(QStringLiteral("cmdExport"))->click();
    QCOMPARE(files.asked().size(), 1);
    QCOMPARE(files.asked().first().filter, QStringLiteral("iCalendar files (*.ics)"));
    const QByteArray content = readAll(file);
    QVERIFY(content.contains(uidLine(inside)));
    QVERIFY(!content.contains(uidLine(outside)));
    QCOMPARE(prompter.notices(), QStringList{QStringLiteral("The sessions were written to %1.").arg(file)});
    // A range that ends before it begins is refused before any file is asked for.
    form->tobox()->setDate(s.day.addDays(-1));
    // The refusal is a message that waits for an answer, unlike the notice after a successful
    // export.
    prompter.queue(Answer::Ok);
    QVERIFY(!form->doexport());
    QCOMPARE(prompter.asked().last().text, QStringLiteral("The last day comes before the first day."));
    // Still the one request from the first export: the chooser was not opened again.
    QCOMPARE(files.asked().size(), 1);
    Launcher::instance().drop(QStringLiteral("frmexportcalendar"));
}

void tst_calendarscreens::exportScreenSettings()
{
    Studio s;
    const qint64 next = s.data.session(s.band, s.tracking, s.day, QStringLiteral("08:00"), QStringLiteral("PM"));
    ScopedScriptedPrompter prompter;
    QTemporaryDir folder;
    frmexportcalendar form;
    // The starting state is feed off and warning on, which relies on the earlier tests having
    // restored both.
    QVERIFY(!form.feedbox()->isChecked());
    QVERIFY(form.overlapbox()->isChecked());
    // A folder that does not exist is refused and nothing is kept.
    form.feedbox()->setChecked(true);
    form.folderbox()->setText(folder.filePath(QStringLiteral("nowhere")));
    // A valid change in itself, but it must not be kept when the folder is refused: the settings
    // are saved together or not at all.
    form.overlapbox()->setChecked(false);
    prompter.queue(Answer::Ok);
    QVERIFY(!form.dosavesettings());
    QCOMPARE(prompter.asked().last().text, QStringLiteral("Please enter a folder that exists for the calendar feed."));
    QVERIFY(icsexport::feedfolder().isEmpty());
    QVERIFY(overlapcheck::enabled());
    // A folder that exists: kept in brindle.ini and the feed is written at once.
    form.folderbox()->setText(folder.path());
    // The overlap box is still unticked from the refused attempt, so this save turns the warning
    // off as well.
    QVERIFY(form.dosavesettings());
    QCOMPARE(icsexport::feedfolder(), folder.path());
    QVERIFY(!overlapcheck::enabled());
    // No session was saved since the folder was set, so the file can only come from saving the
    // settings.
    QVERIFY(readAll(folder.filePath(QStringLiteral("brindlework.ics"))).contains(uidLine(next)));
    // A second form shows that the values are read back from the kept settings, not from the first
    // form's widgets.
    frmexportcalendar again;
    QVERIFY(again.feedbox()->isChecked());
    QCOMPARE(again.folderbox()->text(), folder.path());
    QVERIFY(!again.overlapbox()->isChecked());
    // Unticked: no feed any more.
    again.feedbox()->setChecked(false);
    again.overlapbox()->setChecked(true);
    // The folder box still holds its path; the cleared tick alone ends the feed.
    QVERIFY(again.dosavesettings());
    QVERIFY(icsexport::feedfolder().isEmpty());
    QVERIFY(overlapcheck::enabled());
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(tst_calendarscreens)
#include "tst_calendarscreens.moc"
