/*
 * Tests exact decimal numbers and how they enter table fields. The first tests cover Decimal
 * alone: parsing, rounding, arithmetic and an overflow state that later operations keep. The later
 * ones pass values through fieldvalue, which converts them to a field's type and checks its width,
 * and then through Cursor::setValue(), which must keep the old value when it refuses. Results are
 * mostly compared as text, so scale and sign are checked along with the amount.
 */
#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/values/decimal.h"
#include "data/values/fieldvalue.h"
#include "support/failurewatch.h"

#include <QDate>
#include <QTest>

using namespace bw;

class TestDecimal : public QObject {
    Q_OBJECT
private slots:
    void parseAndFormat_data();
    void parseAndFormat();
    void rejectsBadText_data();
    void rejectsBadText();
    void roundsHalfAwayFromZero_data();
    void roundsHalfAwayFromZero();
    void arithmetic();
    void hoursOfTimeEntries();
    void normalizesFieldValues_data();
    void normalizesFieldValues();
    void overflowDetected_data();
    void overflowDetected();
    void textReadsBack();
    void fieldWidth_data();
    void fieldWidth();
    void setValueRefusesWhatDoesNotFit_data();
    void setValueRefusesWhatDoesNotFit();
};

// Rows give the input, the decimals asked of toString() and the text expected. Blank input is a
// valid zero here, unlike a lone sign, which rejectsBadText() expects to be refused.
void TestDecimal::parseAndFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "12.5" << 2 << "12.50";
    QTest::newRow("negative") << "-1234.567" << 2 << "-1234.57";
    QTest::newRow("blank is zero") << "  " << 2 << "0.00";
    // Rounding to two decimals leaves zero, and zero must not keep the minus sign.
    QTest::newRow("small negative") << "-0.004" << 2 << "0.00";
    QTest::newRow("plus sign") << "+7" << 0 << "7";
    QTest::newRow("leading point") << ".5" << 1 << "0.5";
    // -1 asks for the value's own number of decimals, so nothing is rounded or padded.
    QTest::newRow("own scale") << "3.125" << -1 << "3.125";
}

void TestDecimal::parseAndFormat()
{
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    const auto value = Decimal::parse(text);
    QVERIFY(value.has_value());
    QCOMPARE(value->toString(decimals), expected);
}

void TestDecimal::rejectsBadText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << "12a";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("sign only") << "-";
    QTest::newRow("too many digits") << "1234567890123456789";
    // Only nine decimals are kept, so the tenth 9 rounds the number up to 1000000000.000000000,
    // which has 19 digits. textReadsBack() has the counterpart that ends in 4 and fits.
    QTest::newRow("rounds up beyond 18 digits") << "999999999.9999999999";
    QTest::newRow("beyond 64 bits") << "55555555555555555555";
}

void TestDecimal::rejectsBadText()
{
    QFETCH(QString, text);
    QVERIFY(!Decimal::parse(text).has_value());
}

void TestDecimal::roundsHalfAwayFromZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("half up") << "2.345" << "2.35";
    QTest::newRow("half down negative") << "-2.345" << "-2.35";
    // Must be rounded in one step. Going through three decimals would give 2.345 first and then
    // 2.35.
    QTest::newRow("below half") << "2.3449" << "2.34";
    QTest::newRow("0.125") << "0.125" << "0.13";
}

void TestDecimal::roundsHalfAwayFromZero()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Decimal::fromString(text).rounded(2).toString(), expected);
}

void TestDecimal::arithmetic()
{
    const Decimal price = Decimal::fromString("75.00");
    const Decimal hours = Decimal::fromString("2.75");
    QCOMPARE((price * hours).rounded(2).toString(), QStringLiteral("206.25"));
    QCOMPARE((Decimal::fromString("-1427.957") * Decimal::fromInt(100)).rounded(2).toString(),
             QStringLiteral("-142795.70"));
    // A default Decimal is zero. Ten times 0.10 must be exactly 1, which a sum of doubles would
    // miss.
    Decimal total;
    for (int i = 0; i < 10; ++i)
        total += Decimal::fromString("0.10");
    QCOMPARE(total, Decimal::fromInt(1));
    QCOMPARE(Decimal::fromString("10").dividedBy(Decimal::fromString("3"), 2).toString(), QStringLiteral("3.33"));
    QCOMPARE(Decimal::fromString("-2").dividedBy(Decimal::fromString("3"), 2).toString(), QStringLiteral("-0.67"));
    // Dividing by zero gives zero and not an overflow, so a caller that has to notice it must
    // check the divisor first.
    QCOMPARE(Decimal::fromString("5").dividedBy(Decimal(), 2).toString(), QStringLiteral("0.00"));
    // Equality goes by value and not by the number of decimals.
    QVERIFY(Decimal::fromString("1.10") == Decimal::fromString("1.1"));
    QVERIFY(Decimal::fromString("-0.01") < Decimal());
}

void TestDecimal::hoursOfTimeEntries()
{
    // 1 h 20 min = 4800 s; / 3600 = 1.3333 -> 1.33; 2 h 10 min -> 2.17
    const Decimal a = Decimal::fromInt(4800).dividedBy(Decimal::fromInt(3600), 2);
    const Decimal b = Decimal::fromInt(7800).dividedBy(Decimal::fromInt(3600), 2);
    QCOMPARE(a.toString(), QStringLiteral("1.33"));
    // The entries are rounded before they are added: 1.33 + 2.17 = 3.50.
    QCOMPARE((a + b).toString(), QStringLiteral("3.50"));
}

void TestDecimal::normalizesFieldValues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("shown");
    QTest::newRow("text loses padding") << int(FieldType::Text) << QVariant("Blue Room   ") << true << "Blue Room";
    // A value that cannot be read gives false together with an empty value of the field's type: no
    // date here, 0.00 for the amount and 0 for the integer below. An empty date is accepted,
    // although it is shown the same way.
    QTest::newRow("impossible date") << int(FieldType::Date) << QVariant("02/30/2023") << false << "";
    QTest::newRow("us date") << int(FieldType::Date) << QVariant("03/02/2015") << true << "03/02/2015";
    QTest::newRow("empty date") << int(FieldType::Date) << QVariant("") << true << "";
    // As a double the sum is slightly more than 0.3, and the field's two decimals remove the
    // difference.
    QTest::newRow("amount from double") << int(FieldType::Decimal) << QVariant(0.1 + 0.2) << true << "0.30";
    QTest::newRow("letters in amount") << int(FieldType::Decimal) << QVariant("abc") << false << "0.00";
    QTest::newRow("letters in number") << int(FieldType::Integer) << QVariant("x1") << false << "0";
    QTest::newRow("logical text") << int(FieldType::Logical) << QVariant(".T.") << true << ".T.";
}

void TestDecimal::normalizesFieldValues()
{
    QFETCH(int, type);
    QFETCH(QVariant, input);
    QFETCH(bool, ok);
    QFETCH(QString, shown);
    Field field{QStringLiteral("f"), FieldType(type), 20, 2, false, {}, {}};
    // Starts as true, so the rows that expect a refusal pass only if normalize() sets it to false.
    bool read = true;
    const QVariant value = fieldvalue::normalize(field, input, &read);
    QCOMPARE(read, ok);
    QCOMPARE(fieldvalue::display(field, value), shown);
}

namespace {
// Shortens the test data. The text must be one that parse() accepts, because the optional is
// dereferenced without a check.
Decimal d(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}
} // namespace

void TestDecimal::overflowDetected_data()
{
    QTest::addColumn<Decimal>("result");
    // A Decimal holds at most 18 digits, and this sum is the first whole number with 19.
    QTest::newRow("sum") << d("999999999999999999") + d("1");
    QTest::newRow("difference") << d("-999999999999999999") - d("1");
    // The result is only about 2.9e14, but its five decimals bring it to 20 digits. The limit
    // applies to the digits and not to the size of the number.
    QTest::newRow("product") << d(".5255") * d("555555555555552.5");
    QTest::newRow("product of large") << d("999999999") * d("9999999999");
    // 14 digits and nine decimals would need 23 digits.
    QTest::newRow("rounded to more decimals") << d("99999999999999").rounded(9);
    QTest::newRow("quotient") << d("999999999999").dividedBy(d("0.000000001"), 9);
    // Overflow is kept through later steps: even multiplying by zero must not turn it back into a
    // usable number.
    QTest::newRow("after an overflow") << (Decimal::overflow() + d("1")) * d("0");
    QTest::newRow("negated") << -Decimal::overflow();
}

// An overflowed result must not be mistaken for a real one: it differs from zero, its text does
// not parse and a field refuses it. toInt() still returns 0, so overflowed() has to be asked
// before that number is used.
void TestDecimal::overflowDetected()
{
    QFETCH(Decimal, result);
    QVERIFY(result.overflowed());
    QVERIFY(result != Decimal());
    QVERIFY(!Decimal::parse(result.toString()).has_value());
    QCOMPARE(result.toInt(), qint64(0));
    bool ok = true;
    const Field qty{QStringLiteral("sess_qty"), FieldType::Decimal, 8, 2, false, {}, {}};
    fieldvalue::normalize(qty, QVariant::fromValue(result), &ok);
    QVERIFY(!ok);
}

void TestDecimal::textReadsBack()
{
    // Every value's own text parses back to it, the largest ones included.
    for (const char *text : {"999999999999999999", "-999999999999999999", "999999999.999999999", "0.000000001",
                             "999999999.9999999994"}) {
        // The last text has ten decimals and is rounded down when parsed, so it is the rounded
        // value that must survive the way through text and back.
        const Decimal value = d(text);
        QVERIFY(!value.overflowed());
        const auto back = Decimal::parse(value.toString());
        QVERIFY2(back.has_value(), text);
        QCOMPARE(*back, value);
    }
    QCOMPARE((d("999999999999999998") + d("1")).toString(), QStringLiteral("999999999999999999"));
    QCOMPARE((d("0.5") * d("0.5")).toString(), QStringLiteral("0.25"));
}

// The field is 8 characters wide with two decimals, and the point and sign take places too.
// 99999.99 and -9999.99 fill it exactly, while -99999.99 needs nine.
void TestDecimal::fieldWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::newRow("largest") << "99999.99" << true;
    QTest::newRow("one more") << "100000" << false;
    // Rounding comes before the width check: this becomes 100000.00, which has nine characters.
    QTest::newRow("rounds up past the width") << "99999.995" << false;
    QTest::newRow("negative") << "-9999.99" << true;
    QTest::newRow("negative too long") << "-99999.99" << false;
    QTest::newRow("typed by a user") << "555555555555555555" << false;
}

void TestDecimal::fieldWidth()
{
    QFETCH(QString, text);
    QFETCH(bool, fits);
    const Field qty{QStringLiteral("sess_qty"), FieldType::Decimal, 8, 2, false, {}, {}};
    bool ok = true;
    const QVariant value = fieldvalue::normalize(qty, text, &ok);
    // A number may be refused by either step: normalize() fails when it cannot be held at all,
    // fits() when it is merely too wide for the field.
    QCOMPARE(ok && fieldvalue::fits(qty, value), fits);
    QCOMPARE(fieldvalue::largestNumber(qty), QStringLiteral("99999.99"));
}

void TestDecimal::setValueRefusesWhatDoesNotFit_data()
{
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    // A number too large is told to the user; a value of the wrong type from
    // code is the caller's fault and goes to the error handler.
    QTest::addColumn<bool>("told");
    const QString tooLarge = QStringLiteral("\"%1\" does not fit %2: the largest number it takes is 99999.99.");
    QTest::newRow("wider than the field") << QVariant(QStringLiteral("100000")) << QString()
                                          << tooLarge.arg(QStringLiteral("100000"), QStringLiteral("SESS_QTY")) << true;
    QTest::newRow("beyond every number") << QVariant(QStringLiteral("555555555555555555555")) << QStringLiteral("Est. Duration")
                                         << tooLarge.arg(QStringLiteral("555555555555555555555"), QStringLiteral("Est. Duration"))
                                         << true;
    // An overflowed result has no digits left to show, so the message carries its text, an
    // asterisk.
    QTest::newRow("overflowed result") << QVariant::fromValue(d(".5255") * d("555555555555552.5")) << QStringLiteral("Est. Duration")
                                       << tooLarge.arg(QStringLiteral("*"), QStringLiteral("Est. Duration")) << true;
    QTest::newRow("not a number") << QVariant(QStringLiteral("12a")) << QStringLiteral("Est. Duration")
                                  << QStringLiteral("\"12a\" is not a valid value for Est. Duration.") << false;
}

void TestDecimal::setValueRefusesWhatDoesNotFit()
{
    QFETCH(QVariant, input);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    QFETCH(bool, told);
    ScopedScriptedPrompter prompter;
    test::FailureWatch failures;
    TableDef def;
    def.name = QStringLiteral("hours");
    def.fields << Field{QStringLiteral("sess_qty"), FieldType::Decimal, 8, 2, false, {}, {}};
    // What the user is told of it, as the field binding tells it too.
    QCOMPARE(fieldvalue::refusal(def.fields[0], input, caption.isEmpty() ? QStringLiteral("SESS_QTY") : caption), message);
    Cursor c(def, QStringLiteral("hours"));
    QVERIFY(c.appendValues({QVariant::fromValue(d("2.5"))}));
    // The expected error has to be announced before setValue() raises it.
    if (!told)
        failures.expect(err::DataTypeMismatch);
    // In the first row the caption is empty, so setValue() must fall back on the field's name in
    // upper case to produce the expected message.
    QVERIFY(!c.setValue(0, input, caption));
    QVERIFY(failures.expectationsMet());
    if (told) {
        QCOMPARE(prompter.asked().size(), 1);
        QCOMPARE(prompter.asked().first().text, message);
        QCOMPARE(prompter.asked().first().title, QStringLiteral("Invalid Value"));
    } else {
        QVERIFY(prompter.asked().isEmpty());
    }
    // The refused value must leave the 2.5 from appendValues() in place, and the cursor must still
    // take the largest number that fits.
    QCOMPARE(c.value(0).value<Decimal>(), d("2.5"));
    QVERIFY(c.setValue(0, QStringLiteral("99999.99"), caption));
}

// Supplies main() with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
