/*
 * Checks the conversions between date-times, their text forms, the packed numbers of a stored row
 * and the variants a field accepts, as well as the order of 12-hour clock texts. Most tests take
 * their rows from a matching _data function, where an "ok" column keeps a failed read apart from
 * an empty value. The round trips go through both the text and the number, so the two stored forms
 * have to agree with each other and with Qt's own formatting.
 */
#include "data/values/fieldvalue.h"

#include <QDateTime>
#include <QTest>

using namespace bw;

class TestFieldValue : public QObject {
    Q_OBJECT
private slots:
    void clock12Order_data();
    void clock12Order();
    void dateTimesRead_data();
    void dateTimesRead();
    void storedFormsRoundTrip_data();
    void storedFormsRoundTrip();
    void stampsKeepValueAndOrder();
    void normalizedValues_data();
    void normalizedValues();
};

void TestFieldValue::dateTimesRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    QTest::addColumn<bool>("ok");
    const QDateTime stamp(QDate(2024, 3, 2), QTime(14, 5, 9));
    QTest::newRow("stored form") << "2024-03-02T14:05:09" << stamp << true;
    QTest::newRow("with a blank") << "2024-03-02 14:05:09" << stamp << true;
    QTest::newRow("padded") << "  2024-03-02T14:05:09 " << stamp << true;
    // 02:05:09 PM has to become 14:05:09, so this row covers the month-first order and the twelve
    // hours that PM adds.
    QTest::newRow("US form") << "03/02/2024 02:05:09 PM" << stamp << true;
    // Empty text is a successful read of no date. It gives the same invalid QDateTime as the bad
    // rows below, so only the flag tells the two cases apart.
    QTest::newRow("empty") << "" << QDateTime() << true;
    QTest::newRow("impossible day") << "2023-02-30T10:00:00" << QDateTime() << false;
    QTest::newRow("impossible hour") << "2024-03-02T25:00:00" << QDateTime() << false;
    QTest::newRow("letters") << "2024-0a-02T14:05:09" << QDateTime() << false;
}

void TestFieldValue::dateTimesRead()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    QFETCH(bool, ok);
    bool read = false;
    const QDateTime value = fieldvalue::parseDateTime(text, &read);
    QCOMPARE(read, ok);
    QCOMPARE(value, expected);
}

void TestFieldValue::storedFormsRoundTrip_data()
{
    QTest::addColumn<QDateTime>("stamp");
    QTest::newRow("afternoon") << QDateTime(QDate(2024, 3, 2), QTime(14, 5, 9));
    QTest::newRow("midnight") << QDateTime(QDate(1999, 12, 31), QTime(0, 0, 0));
    // Years below 1000 need leading zeros, here 0812, to keep the text at its fixed width.
    QTest::newRow("year 812") << QDateTime(QDate(812, 1, 5), QTime(9, 30, 0));
    QTest::newRow("first year") << QDateTime(QDate(1, 1, 1), QTime(0, 0, 1));
    QTest::newRow("last year") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
}

void TestFieldValue::storedFormsRoundTrip()
{
    QFETCH(QDateTime, stamp);
    const QString text = fieldvalue::isoDateTime(stamp);
    // Qt's formatter is the independent reference: without it, a writer and a reader sharing the
    // same mistake would still round-trip.
    QCOMPARE(text, stamp.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    bool ok = false;
    QCOMPARE(fieldvalue::parseDateTime(text, &ok), stamp);
    QVERIFY(ok);
    const QString day = fieldvalue::isoDate(stamp.date());
    QCOMPARE(day, stamp.date().toString(Qt::ISODate));
    QCOMPARE(fieldvalue::parseDate(day, &ok), stamp.date());
    QVERIFY(ok);
    // The same text from the numbers of a stored row.
    char out[19];
    QVERIFY(fieldvalue::isoOfStamp(fieldvalue::stampOf(stamp), out));
    QCOMPARE(QString::fromLatin1(out, 19), text);
    QVERIFY(fieldvalue::isoOfJulian(stamp.date().toJulianDay(), out));
    QCOMPARE(QString::fromLatin1(out, 10), day);
}

void TestFieldValue::stampsKeepValueAndOrder()
{
    // The list must stay in ascending order, with the invalid value first: its stamp has to sort
    // below every real one. The 1999 and 2000 entries are one second apart across a day, month and
    // year change.
    const QList<QDateTime> ordered{QDateTime(), QDateTime(QDate(812, 1, 5), QTime(9, 30, 0)),
                                   QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)),
                                   QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)),
                                   QDateTime(QDate(2024, 3, 2), QTime(14, 5, 9))};
    qint64 previous = 0;
    for (int i = 0; i < ordered.size(); ++i) {
        const qint64 stamp = fieldvalue::stampOf(ordered[i]);
        QCOMPARE(fieldvalue::dateTimeOfStamp(stamp), ordered[i]);
        if (i > 0)
            QVERIFY(stamp > previous);
        previous = stamp;
        if (ordered[i].isValid()) {
            qint64 read = 0;
            // Reading the ISO text straight to a number must give the same stamp as going through
            // QDateTime.
            QVERIFY(fieldvalue::stampOfIso(fieldvalue::isoDateTime(ordered[i]), &read));
            QCOMPARE(read, stamp);
        }
    }
    QCOMPARE(fieldvalue::stampOf(QDateTime()), fieldvalue::kNoStamp);
    qint64 read = 0;
    QVERIFY(!fieldvalue::stampOfIso(u"2023-02-30T10:00:00", &read));
    // parseDateTime reads this US form, but stampOfIso takes the ISO form only and has to refuse
    // it.
    QVERIFY(!fieldvalue::stampOfIso(u"03/02/2024 02:05:09 PM", &read));
    // Empty ones, and years the four digits do not hold, have no short form.
    char out[19];
    QVERIFY(!fieldvalue::isoOfStamp(fieldvalue::kNoStamp, out));
    QVERIFY(!fieldvalue::isoOfJulian(0, out));
    QVERIFY(!fieldvalue::isoOfJulian(QDate(10000, 1, 1).toJulianDay(), out));
    QVERIFY(!fieldvalue::isoOfStamp(fieldvalue::stampOf(QDateTime(QDate(-44, 3, 15), QTime(12, 0))), out));
}

void TestFieldValue::normalizedValues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<bool>("ok");
    // The type travels through the data table as a plain int and is cast back to FieldType in the
    // test.
    const int integer = int(FieldType::Integer), dateTime = int(FieldType::DateTime);
    QTest::newRow("whole number") << integer << QVariant(qlonglong(-42)) << QVariant::fromValue(qint64(-42)) << true;
    QTest::newRow("int") << integer << QVariant(int(7)) << QVariant::fromValue(qint64(7)) << true;
    // 4294967295 is above the signed 32-bit maximum of 2147483647, so passing it through an int
    // would turn it into -1.
    QTest::newRow("unsigned") << integer << QVariant(uint(4294967295u)) << QVariant::fromValue(qint64(4294967295LL)) << true;
    QTest::newRow("text") << integer << QVariant(" 12 ") << QVariant::fromValue(qint64(12)) << true;
    // A failed read still yields a qint64 zero, the same value as the empty input below; only the
    // flag differs.
    QTest::newRow("not a number") << integer << QVariant("x") << QVariant::fromValue(qint64(0)) << false;
    QTest::newRow("empty") << integer << QVariant() << QVariant::fromValue(qint64(0)) << true;
    const QDateTime local(QDate(2024, 3, 2), QTime(14, 5, 9));
    QTest::newRow("local, whole seconds") << dateTime << QVariant(local) << QVariant(local) << true;
    QTest::newRow("milliseconds dropped") << dateTime << QVariant(local.addMSecs(250)) << QVariant(local) << true;
    // The clock reading 14:05:09 is kept and relabelled as local time, not shifted by the zone's
    // offset.
    QTest::newRow("UTC keeps its wall clock")
        << dateTime << QVariant(QDateTime(QDate(2024, 3, 2), QTime(14, 5, 9), Qt::UTC)) << QVariant(local) << true;
}

void TestFieldValue::normalizedValues()
{
    QFETCH(int, type);
    QFETCH(QVariant, input);
    QFETCH(QVariant, expected);
    QFETCH(bool, ok);
    Field field;
    field.type = FieldType(type);
    // Starts as true so that the "not a number" row passes only if normalize clears it.
    bool read = true;
    const QVariant value = fieldvalue::normalize(field, input, &read);
    QCOMPARE(read, ok);
    // QVariant can compare an int equal to a qint64 of the same value, so the type is checked
    // separately.
    QCOMPARE(value.metaType(), expected.metaType());
    QCOMPARE(value, expected);
    // QDateTime equality compares moments, so on a machine running in UTC a value still marked as
    // UTC would pass the comparison above.
    if (field.type == FieldType::DateTime)
        QCOMPARE(value.toDateTime().timeSpec(), Qt::LocalTime);
}

void TestFieldValue::clock12Order_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<int>("expected");
    // 12:15 is ordered as 00:15 and therefore comes before 01:00, although plain text order would
    // put it after.
    QTest::newRow("12 before 01") << "12:15" << "01:00" << false << -1;
    QTest::newRow("01 before 11") << "01:00" << "11:59" << false << -1;
    QTest::newRow("12:00 before 12:15") << "12:00" << "12:15" << false << -1;
    QTest::newRow("equal") << "10:30" << "10:30" << false << 0;
    QTest::newRow("blank first") << "" << "12:00" << false << -1;
    QTest::newRow("shorter first") << "10" << "10:00" << false << -1;
    // With the prefix flag only as many characters as b has are compared: 12:15 is read as 00:15,
    // whose first two match "00".
    QTest::newRow("prefix of 12 read as 00") << "12:15" << "00" << true << 0;
    // The rewritten 00:15 starts with 0, which sorts before 1, so a seek for "1" does not stop at
    // the 12 o'clock rows.
    QTest::newRow("prefix 1 is not 12") << "12:15" << "1" << true << -1;
    QTest::newRow("prefix match") << "11:59" << "11:" << true << 0;
}

// A 12-hour clock text orders 12 as 00; a seek's prefix is compared in
// that same order, so that it finds rows where the sort put them.
void TestFieldValue::clock12Order()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, prefix);
    QFETCH(int, expected);
    QCOMPARE(fieldvalue::compareClock12(a.toUtf8(), b.toUtf8(), prefix), expected);
    // Swapping the operands must flip the sign. Prefix rows are left out because there b is a
    // search key, not an equal partner.
    if (!prefix)
        QCOMPARE(fieldvalue::compareClock12(b.toUtf8(), a.toUtf8()), -expected);
}

QTEST_GUILESS_MAIN(TestFieldValue)
#include "tst_fieldvalue.moc"
