/*
 * Drives the masked time and month/day boxes with key events and compares the value kept, the text
 * shown and the messages given. makeBox turns a short kind name into a configured box, so one
 * table of entries can run through all the time boxes. A scripted prompter stands in for the user
 * and records notices apart from questions, and it has to be in place before an entry is checked.
 * The last test calls the clock parser directly, without a box.
 */
#include "data/core/prompt.h"
#include "framework/controls/timerules.h"
#include "framework/controls/txtmonday.h"
#include "framework/controls/txttime.h"
#include "framework/controls/txttimewc.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace bw;

namespace {
const QString invalidTime = QStringLiteral("Invalid Time Entered");

// The kinds of time box the screens use: the sessions screen's 12-hour box
// keeping the colon, the default 24-hour box without it, and the others.
std::unique_ptr<CheckedEdit> makeBox(const QString &kind)
{
    // This box takes neither of the two settings below, so it returns early. For the others the
    // name is read from both ends: "24strip" turns both settings on and "12colon" turns both off.
    if (kind == QLatin1String("wc"))
        return std::make_unique<txttimewc>();
    auto box = std::make_unique<txttime>();
    box->setL24hrformat(kind.startsWith(QLatin1String("24")));
    box->setLstripcolon(kind.endsWith(QLatin1String("strip")));
    return box;
}

// As the user does: the box selects its text on entry, typing replaces it.
void typeInto(QLineEdit *box, const QString &keys)
{
    box->selectAll();
    // keyClicks with an empty string sends nothing and would leave the old text standing, so the
    // selection is deleted instead.
    if (keys.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, keys);
}
} // namespace

class TestTimeEntry : public QObject {
    Q_OBJECT
private slots:
    void leavingTimeBox_data();
    void leavingTimeBox();
    void storedValueShownThroughMask_data();
    void storedValueShownThroughMask();
    void changingColonModeKeepsTime();
    void enterTakesTheEntry();
    void refusedTimeKeepsFocusAcceptedLets();
    void monthDay_data();
    void monthDay();
    void monthDayRefusalTellsAndEmpties();
    void clockPart_data();
    void clockPart();
};

void TestTimeEntry::leavingTimeBox_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("refused");

    // One entry with the value expected from each kind of box. An empty string means accepted with
    // an empty value, which differs from nullptr although both leave the box empty.
    struct Row {
        const char *keys;
        const char *v12colon;  // sessions screen: 12-hour clock, colon kept
        const char *v24strip;  // defaults: 24-hour clock, colon stripped
        const char *v12strip;
        const char *v24colon;
        const char *vwc;       // nullptr means refused
    };
    // The cases to watch are those where the clocks part. "13" is an hour only on the 24-hour
    // clock. "0000" and a blank entry empty the 12-hour box but give midnight on the 24-hour one,
    // while "0030" is kept by both. "830" is read by txttime as 8 and 30, and "875" fails for its
    // 75 minutes.
    const Row rows[] = {
        {"8", "08:00", "0800", "0800", "08:00", "08:00"},
        {"830", "08:30", "0830", "0830", "08:30", nullptr}, // wc keeps the blank: 83:0_
        {"1230", "12:30", "1230", "1230", "12:30", "12:30"},
        {"13", nullptr, "1300", nullptr, "13:00", "13:00"},
        {"0000", "", "0000", "", "00:00", "00:00"},
        {"0030", "00:30", "0030", "0030", "00:30", "00:30"},
        {"2359", nullptr, "2359", nullptr, "23:59", "23:59"},
        {"2400", nullptr, nullptr, nullptr, nullptr, nullptr},
        {"875", nullptr, nullptr, nullptr, nullptr, nullptr},
        {"8 00", "08:00", "0800", "0800", "08:00", "08:00"},
        {"", "", "0000", "", "00:00", "00:00"},
    };
    // These names must stay in the same order as the values array in the loop, because one index k
    // reads both. A further kind also needs the bound of 5 raised.
    const char *kinds[] = {"12colon", "24strip", "12strip", "24colon", "wc"};
    for (const Row &row : rows) {
        const char *values[] = {row.v12colon, row.v24strip, row.v12strip, row.v24colon, row.vwc};
        for (int k = 0; k < 5; ++k) {
            const QString name = QStringLiteral("%1 \"%2\"").arg(QLatin1String(kinds[k]), QLatin1String(row.keys));
            // A refused entry is given an empty expected value, and the separate flag tells it
            // from an accepted blank.
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(kinds[k]) << QString::fromLatin1(row.keys)
                                            << QString::fromLatin1(values[k] ? values[k] : "")
                                            << (values[k] == nullptr);
        }
    }
}

void TestTimeEntry::leavingTimeBox()
{
    QFETCH(QString, kind);
    QFETCH(QString, keys);
    QFETCH(QString, value);
    QFETCH(bool, refused);

    ScopedScriptedPrompter prompter;
    auto box = makeBox(kind);
    // Starts from a valid time, so an empty box at the end shows that the entry cleared it and not
    // that it was empty all along.
    box->setValue(QStringLiteral("0915"));
    typeInto(box.get(), keys);

    QCOMPARE(box->validateentry(), !refused);
    QCOMPARE(box->value(), value);
    QCOMPARE(prompter.notices(), refused ? QStringList{invalidTime} : QStringList{});
    QVERIFY(prompter.asked().isEmpty()); // a notice, never a box to click
    // The mask shows the colon even when the value is kept without it. For a kept "0830" the
    // expected text is put together as "08" + ":" + "30", while "08:30" is compared as it is.
    if (refused || value.isEmpty())
        QCOMPARE(box->displayText(), QStringLiteral("  :  "));
    else
        QCOMPARE(box->displayText(), value.contains(u':') ? value : value.left(2) + u':' + value.right(2));
}

void TestTimeEntry::storedValueShownThroughMask_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("stripped") << "24strip" << "0830" << "08:30";
    QTest::newRow("with colon") << "12colon" << "07:30" << "07:30";
    QTest::newRow("wc") << "wc" << "19:45" << "19:45";
    QTest::newRow("empty") << "12colon" << "" << "  :  ";
}

void TestTimeEntry::storedValueShownThroughMask()
{
    QFETCH(QString, kind);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    auto box = makeBox(kind);
    QSignalSpy changed(box.get(), &CheckedEdit::valueChanged);
    box->setValue(stored);
    QCOMPARE(box->displayText(), shown);
    QCOMPARE(box->value(), stored);
    QCOMPARE(box->isEmpty(), stored.isEmpty());
    // Storing an empty value in an empty box changes nothing and must stay silent. Any other value
    // is announced exactly once.
    QCOMPARE(changed.size(), stored.isEmpty() ? 0 : 1);
}

// Switching the mode must convert the time already held, not just later entries. The value is set
// as "0745" and read back in the form of the current mode.
void TestTimeEntry::changingColonModeKeepsTime()
{
    txttime box;
    box.setValue(QStringLiteral("0745"));
    box.setLstripcolon(false);
    QCOMPARE(box.value(), QStringLiteral("07:45"));
    box.setLstripcolon(true);
    QCOMPARE(box.value(), QStringLiteral("0745"));
}

// One box takes two entries in turn. "8" is completed to 08:00 and lets returnPressed out, then
// "13" fails on the 12-hour clock, empties the box and must leave the signal count at one.
void TestTimeEntry::enterTakesTheEntry()
{
    ScopedScriptedPrompter prompter;
    txttime box;
    box.setL24hrformat(false);
    box.setLstripcolon(false);
    QSignalSpy returned(&box, &QLineEdit::returnPressed);
    typeInto(&box, QStringLiteral("8"));
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.value(), QStringLiteral("08:00"));
    QCOMPARE(returned.size(), 1);
    typeInto(&box, QStringLiteral("13"));
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.value(), QString());
    QCOMPARE(returned.size(), 1); // a refused entry keeps the key from a default button
    QCOMPARE(prompter.notices(), QStringList{invalidTime});
}

void TestTimeEntry::refusedTimeKeepsFocusAcceptedLets()
{
    ScopedScriptedPrompter prompter;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *time = new txttime(&window);
    time->setL24hrformat(false);
    time->setLstripcolon(false);
    auto *other = new QLineEdit(&window);
    layout->addWidget(time);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    // Widgets get keyboard focus only in an active window, so the focus checks below would fail
    // without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    time->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(time->hasFocus());
    typeInto(time, QStringLiteral("13"));
    QTest::keyClick(time, Qt::Key_Tab);
    // Polled rather than checked at once, because the focus may come back only after further
    // events have run.
    QTRY_VERIFY(time->hasFocus());
    QCOMPARE(prompter.notices(), QStringList{invalidTime});
    QTRY_COMPARE(time->selectedText(), time->displayText()); // the whole text is selected on entry
    QCOMPARE(time->displayText(), QStringLiteral("  :  "));

    typeInto(time, QStringLiteral("745"));
    QTest::keyClick(time, Qt::Key_Tab);
    QTRY_VERIFY(other->hasFocus());
    // Lets events that are still queued run, so that a late return of the focus to the time box
    // would be caught by the next check.
    QTest::qWait(20);
    QVERIFY(other->hasFocus());
    QCOMPARE(time->value(), QStringLiteral("07:45"));
    QCOMPARE(prompter.notices().size(), 1);
}

// No year is entered, so 02/29 has to pass while 02/30 never can. The keys are digits alone, since
// the mask supplies the slash: "0010" stands for month 00, day 10, and "05" leaves the day blank.
void TestTimeEntry::monthDay_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("value");
    QTest::newRow("02/30 refused") << "0230" << false << "";
    QTest::newRow("02/29 in every year") << "0229" << true << "02/29";
    QTest::newRow("04/31 refused") << "0431" << false << "";
    QTest::newRow("04/30") << "0430" << true << "04/30";
    QTest::newRow("12/31") << "1231" << true << "12/31";
    QTest::newRow("13/01 refused") << "1301" << false << "";
    QTest::newRow("month 00 refused") << "0010" << false << "";
    QTest::newRow("day 00 refused") << "0500" << false << "";
    QTest::newRow("day missing refused") << "05" << false << "";
    QTest::newRow("blank accepted") << "" << true << "";
}

void TestTimeEntry::monthDay()
{
    QFETCH(QString, keys);
    QFETCH(bool, accepted);
    QFETCH(QString, value);
    ScopedScriptedPrompter prompter;
    txtmonday box;
    QCOMPARE(box.displayText(), QStringLiteral("  /  "));
    typeInto(&box, keys);
    QCOMPARE(box.validateentry(), accepted);
    QCOMPARE(box.value(), value);
    // A refusal here is a message box to answer, recorded under asked(), whereas the time boxes
    // give a notice.
    QCOMPARE(prompter.asked().size(), accepted ? 0 : 1);
}

void TestTimeEntry::monthDayRefusalTellsAndEmpties()
{
    ScopedScriptedPrompter prompter;
    txtmonday box;
    // The earlier valid date must not come back after the refusal: the box ends up blank, not on
    // 03/15.
    box.setValue(QStringLiteral("03/15"));
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("0230"));
    QVERIFY(!box.validateentry());
    QCOMPARE(prompter.asked().size(), 1);
    const Message &m = prompter.asked().constFirst();
    QCOMPARE(m.text, QStringLiteral("Please enter a valid Month/Day combination."));
    QCOMPARE(m.title, QStringLiteral("Invalid Entry"));
    QCOMPARE(m.icon, Icon::Exclamation);
    QCOMPARE(m.buttons, Buttons::Ok);
    QCOMPARE(box.displayText(), QStringLiteral("  /  "));
    QVERIFY(box.isEmpty());
}

// A blank clock is accepted and gives a null time, and a refused text leaves a null time too, so
// only the returned flag tells them apart. Missing parts count as zero: " 7:  :  " is 7:00.
// Without colons the last two digits are the minutes, so "730" is 7:30.
void TestTimeEntry::clockPart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QTime>("time");
    QTest::newRow("full") << "19:30:15" << true << QTime(19, 30, 15);
    QTest::newRow("seconds blank") << "19:30:  " << true << QTime(19, 30);
    QTest::newRow("hour only") << " 7:  :  " << true << QTime(7, 0);
    QTest::newRow("digits only") << "730" << true << QTime(7, 30);
    QTest::newRow("blank") << "  :  :  " << true << QTime();
    QTest::newRow("hour 24") << "24:00:00" << false << QTime();
    QTest::newRow("minute 60") << "10:60:00" << false << QTime();
    QTest::newRow("letters") << "ab:cd" << false << QTime();
}

void TestTimeEntry::clockPart()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QTime, time);
    QTime parsed;
    QCOMPARE(timerules::parseclock(text, &parsed), ok);
    QCOMPARE(parsed, time);
}

QTEST_MAIN(TestTimeEntry)
#include "tst_timeentry.moc"
