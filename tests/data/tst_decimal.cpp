#include "data/values/decimal.h"
#include "data/values/fieldvalue.h"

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
};

void TestDecimal::parseAndFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "12.5" << 2 << "12.50";
    QTest::newRow("negative") << "-1234.567" << 2 << "-1234.57";
    QTest::newRow("blank is zero") << "  " << 2 << "0.00";
    QTest::newRow("small negative") << "-0.004" << 2 << "0.00";
    QTest::newRow("plus sign") << "+7" << 0 << "7";
    QTest::newRow("leading point") << ".5" << 1 << "0.5";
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
    Decimal total;
    for (int i = 0; i < 10; ++i)
        total += Decimal::fromString("0.10");
    QCOMPARE(total, Decimal::fromInt(1));
    QCOMPARE(Decimal::fromString("10").dividedBy(Decimal::fromString("3"), 2).toString(), QStringLiteral("3.33"));
    QCOMPARE(Decimal::fromString("-2").dividedBy(Decimal::fromString("3"), 2).toString(), QStringLiteral("-0.67"));
    QCOMPARE(Decimal::fromString("5").dividedBy(Decimal(), 2).toString(), QStringLiteral("0.00"));
    QVERIFY(Decimal::fromString("1.10") == Decimal::fromString("1.1"));
    QVERIFY(Decimal::fromString("-0.01") < Decimal());
}

void TestDecimal::hoursOfTimeEntries()
{
    // 1 h 20 min = 4800 s; / 3600 = 1.3333 -> 1.33; 2 h 10 min -> 2.17
    const Decimal a = Decimal::fromInt(4800).dividedBy(Decimal::fromInt(3600), 2);
    const Decimal b = Decimal::fromInt(7800).dividedBy(Decimal::fromInt(3600), 2);
    QCOMPARE(a.toString(), QStringLiteral("1.33"));
    QCOMPARE((a + b).toString(), QStringLiteral("3.50"));
}

void TestDecimal::normalizesFieldValues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("shown");
    QTest::newRow("text loses padding") << int(FieldType::Text) << QVariant("Blue Room   ") << true << "Blue Room";
    QTest::newRow("impossible date") << int(FieldType::Date) << QVariant("02/30/2023") << false << "";
    QTest::newRow("us date") << int(FieldType::Date) << QVariant("03/02/2015") << true << "03/02/2015";
    QTest::newRow("empty date") << int(FieldType::Date) << QVariant("") << true << "";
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
    bool read = true;
    const QVariant value = fieldvalue::normalize(field, input, &read);
    QCOMPARE(read, ok);
    QCOMPARE(fieldvalue::display(field, value), shown);
}

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
