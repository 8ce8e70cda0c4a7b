// What number boxes let through, how stored values read as text, and the
// caption by which a message names a control.

#include "data/values/decimal.h"
#include "framework/binding/controlcaption.h"
#include "framework/binding/controlvalue.h"
#include "framework/controls/cntdate.h"
#include "framework/masks/numberrule.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace bw;

class tst_entryrules : public QObject {
    Q_OBJECT
private slots:
    void numberRule_data();
    void numberRule();
    void numberRuleTyping();
    void valueText_data();
    void valueText();
    void captionOfControl();
};

// The width counts every character, including the point and the minus. Width 8 with 2 decimals
// leaves 8 - 2 - 1 = 5 places before the point, so 99999.99 just fits. Without decimals no point
// is reserved, and width 10 takes ten digits.
void tst_entryrules::numberRule_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::newRow("empty") << 8 << 2 << false << "" << true;
    QTest::newRow("whole") << 8 << 2 << false << "12345" << true;
    // Only six characters long, yet refused: the places for the point and the decimals stay
    // reserved even when they are not typed.
    QTest::newRow("six whole digits") << 8 << 2 << false << "123456" << false;
    QTest::newRow("widest") << 8 << 2 << false << "99999.99" << true;
    QTest::newRow("third decimal") << 8 << 2 << false << "1.255" << false;
    QTest::newRow("point alone") << 8 << 2 << false << "." << true;
    QTest::newRow("letters") << 8 << 2 << false << "abc" << false;
    QTest::newRow("exponent") << 8 << 2 << true << "1e9" << false;
    QTest::newRow("minus refused") << 8 << 2 << false << "-3" << false;
    QTest::newRow("minus allowed") << 8 << 2 << true << "-3.50" << true;
    // The minus uses one of the five places before the point, so only four digits may follow it.
    QTest::newRow("minus takes a place") << 8 << 2 << true << "-12345" << false;
    QTest::newRow("minus inside") << 8 << 2 << true << "3-" << false;
    QTest::newRow("no point without decimals") << 10 << 0 << true << "3.5" << false;
    QTest::newRow("ten-digit whole") << 10 << 0 << false << "1234567890" << true;
    QTest::newRow("eleven digits") << 10 << 0 << false << "12345678901" << false;
    // Unicode counts this character as a digit, so a test with QChar::isDigit would let it
    // through. Only 0 to 9 are accepted.
    QTest::newRow("other digits") << 8 << 2 << false << QString::fromUtf8("\u0663") << false;
    QTest::newRow("blank inside") << 8 << 2 << false << "1 2" << false;
}

void tst_entryrules::numberRule()
{
    QFETCH(int, width);
    QFETCH(int, decimals);
    QFETCH(bool, negative);
    QFETCH(QString, text);
    QFETCH(bool, fits);
    const NumberRule rule(width, decimals, negative);
    QCOMPARE(rule.fits(text), fits);
}

// Typed key by key into a box: what does not fit is not taken.
void tst_entryrules::numberRuleTyping()
{
    QLineEdit box;
    NumberRule rule(8, 2, false);
    box.setValidator(&rule);
    // The letters and the minus are refused, 1 is taken, e is refused, then 9, the point and two
    // nines are taken. The last 9 would be a third decimal and x is a letter, which leaves 19.99.
    QTest::keyClicks(&box, QStringLiteral("abc-1e9.999x"));
    QCOMPARE(box.text(), QStringLiteral("19.99"));
    box.clear();
    // Changes the rule that the box already uses, without setting the validator again. The minus
    // must be accepted on its own, or -3 could never be typed.
    rule.set(8, 2, true);
    QTest::keyClicks(&box, QStringLiteral("-3"));
    QCOMPARE(box.text(), QStringLiteral("-3"));
    // The box does not own its validator, and rule is declared after it and so destroyed first. It
    // is detached before that happens.
    box.setValidator(nullptr);
}

void tst_entryrules::valueText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << QVariant() << "";
    QTest::newRow("date") << QVariant(QDate(2026, 12, 23)) << "12/23/2026";
    QTest::newRow("evening") << QVariant(QDateTime(QDate(2026, 12, 23), QTime(19, 30))) << "12/23/2026 07:30:00 PM";
    // Hour 0 reads as 12 AM and hour 12 as 12 PM, and seconds are written even when they are zero.
    QTest::newRow("midnight") << QVariant(QDateTime(QDate(2026, 1, 2), QTime(0, 0, 5))) << "01/02/2026 12:00:05 AM";
    QTest::newRow("noon") << QVariant(QDateTime(QDate(2026, 1, 2), QTime(12, 15))) << "01/02/2026 12:15:00 PM";
    QTest::newRow("no date-time") << QVariant(QDateTime()) << "";
    // The trailing zero is part of the value and is kept.
    QTest::newRow("decimal") << QVariant::fromValue(Decimal::fromString(QStringLiteral("2.50"))) << "2.50";
}

void tst_entryrules::valueText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(controlvalue::text(value), text);
}

void tst_entryrules::captionOfControl()
{
    QWidget window;
    auto *grid = new QGridLayout(&window);
    grid->addWidget(new QLabel(QStringLiteral("Session Description:"), &window), 0, 0);
    auto *inRow = new QLineEdit(&window);
    grid->addWidget(inRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Est. Duration:"), &window), 1, 0);
    // The box shares its inner row with the label Hrs on its right. The caption has to come from
    // the label to the left of the whole nested layout.
    auto *nested = new QHBoxLayout;
    auto *hours = new QLineEdit(&window);
    nested->addWidget(hours);
    nested->addWidget(new QLabel(QStringLiteral("Hrs"), &window));
    grid->addLayout(nested, 1, 1);
    // This label is in no layout, so only the buddy link can name the box. The mnemonic mark and
    // the colon are dropped from the caption.
    auto *buddy = new QLabel(QStringLiteral("&Comment:"), &window);
    auto *comment = new QLineEdit(&window);
    buddy->setBuddy(comment);
    grid->addWidget(comment, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Session Date:"), &window), 3, 0);
    auto *date = new cntdate(&window);
    grid->addWidget(date, 3, 1);
    // Nothing stands to its left, and the label in the row above belongs to another control, so
    // the caption stays empty.
    auto *unnamed = new QLineEdit(&window);
    grid->addWidget(unnamed, 4, 0);

    QCOMPARE(controlcaption(inRow), QStringLiteral("Session Description"));
    QCOMPARE(controlcaption(hours), QStringLiteral("Est. Duration"));
    QCOMPARE(controlcaption(comment), QStringLiteral("Comment"));
    // txtDate is inside the cntdate, so the search has to climb to the control that was placed in
    // the grid.
    QCOMPARE(controlcaption(date->txtDate()), QStringLiteral("Session Date"));
    QCOMPARE(controlcaption(unnamed), QString());
    QCOMPARE(controlcaption(nullptr), QString());
}

QTEST_MAIN(tst_entryrules)
#include "tst_entryrules.moc"
