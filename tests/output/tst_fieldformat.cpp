/*
 * Checks how report values become text and how a field's kind is worked out from its name and a
 * sample value. Both tests are driven by data tables: values() formats a value of a given kind,
 * and kinds() asks for the kind itself. FieldKind goes through the tables as int and is cast at
 * the ends.
 */
#include "output/engine/fieldformat.h"

#include <QDate>
#include <QDateTime>
#include <QTest>

using namespace bw::output;

class FieldFormatTest : public QObject {
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void kinds_data();
    void kinds();
};

void FieldFormatTest::values_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    const int money = int(FieldKind::Money);
    QTest::newRow("date") << QVariant(QDate(2026, 3, 7)) << int(FieldKind::Date) << "03/07/2026";
    QTest::newRow("date of date-time") << QVariant(QDateTime(QDate(2026, 12, 1), QTime(9, 5)))
                                       << int(FieldKind::Date) << "12/01/2026";
    QTest::newRow("date-time pm") << QVariant(QDateTime(QDate(2026, 1, 2), QTime(15, 4, 5)))
                                  << int(FieldKind::DateTime) << "01/02/2026 03:04:05 PM";
    // An invalid date prints as nothing, so an unfilled field leaves its place blank.
    QTest::newRow("empty date") << QVariant(QDate()) << int(FieldKind::Date) << "";
    QTest::newRow("money grouped") << QVariant(1234567.5) << money << "1,234,567.50";
    // As a double 2.675 lies slightly below the half and would round to 2.67; taken as decimal
    // text it is an exact half and goes up.
    QTest::newRow("money half up from text") << QVariant(QStringLiteral("2.675")) << money << "2.68";
    QTest::newRow("money half away negative") << QVariant(QStringLiteral("-2.675")) << money << "-2.68";
    // The sum is 0.30000000000000004 as a double; the tail must not reach the page.
    QTest::newRow("money double noise") << QVariant(0.1 + 0.2) << money << "0.30";
    // Rounding lengthens the whole part, so the thousands separator has to be placed after
    // rounding.
    QTest::newRow("money carries") << QVariant(QStringLiteral("999.995")) << money << "1,000.00";
    // Rounds to zero, and the minus sign must go with it.
    QTest::newRow("money negative zero") << QVariant(QStringLiteral("-0.001")) << money << "0.00";
    QTest::newRow("money integer") << QVariant(12) << money << "12.00";
    // Text that is no number passes through unchanged instead of turning into 0.00.
    QTest::newRow("money not a number") << QVariant(QStringLiteral("n/a")) << money << "n/a";
    QTest::newRow("hours") << QVariant(1.5) << int(FieldKind::Number) << "1.50";
    QTest::newRow("logical") << QVariant(true) << int(FieldKind::Logical) << "Yes";
    QTest::newRow("text") << QVariant(QStringLiteral("A & B")) << int(FieldKind::Text) << "A & B";
}

void FieldFormatTest::values()
{
    QFETCH(QVariant, value);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    QCOMPARE(format::value(value, FieldKind(kind)), expected);
}

void FieldFormatTest::kinds_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("sample");
    QTest::addColumn<int>("expected");
    QTest::newRow("amount") << "inv_amt" << QVariant(QStringLiteral("1.00")) << int(FieldKind::Money);
    // The name says nothing here, so the sample's type decides.
    QTest::newRow("date by type") << "when" << QVariant(QDate(2026, 1, 1)) << int(FieldKind::Date);
    // The other way round: with an empty sample the ending _dte has to be enough.
    QTest::newRow("date by name") << "sess_dte" << QVariant() << int(FieldKind::Date);
    // The ending wins over the value, which by itself would be a plain integer.
    QTest::newRow("flag") << "bill_flg" << QVariant(1) << int(FieldKind::Logical);
    // The sample is text, as for the amount above, and again the name decides.
    QTest::newRow("key") << "artist_pk" << QVariant(QStringLiteral("4")) << int(FieldKind::Integer);
    QTest::newRow("quantity") << "sess_qty" << QVariant(QStringLiteral("2.5")) << int(FieldKind::Number);
    QTest::newRow("name") << "artist_nme" << QVariant(QStringLiteral("x")) << int(FieldKind::Text);
}

void FieldFormatTest::kinds()
{
    QFETCH(QString, field);
    QFETCH(QVariant, sample);
    QFETCH(int, expected);
    QCOMPARE(int(kindOf(field, sample)), expected);
}

QTEST_GUILESS_MAIN(FieldFormatTest)
#include "tst_fieldformat.moc"
