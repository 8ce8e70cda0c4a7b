/*
 * Checks an integer column that packs its values into as few bytes each as their spread needs and
 * re-encodes itself when a new value does not fit. The tests append, overwrite and clear values,
 * then read back both the numbers and the chosen width.
 */
#include "data/cursor/packedints.h"

#include <QTest>

#include <limits>

using namespace bw;

class TestPackedInts : public QObject {
    Q_OBJECT
private slots:
    void valuesSurviveWidening_data();
    void valuesSurviveWidening();
    void narrowValuesStayNarrow_data();
    void narrowValuesStayNarrow();
    void setAndClear();
};

void TestPackedInts::valuesSurviveWidening_data()
{
    QTest::addColumn<QList<qint64>>("values");
    constexpr qint64 lo = std::numeric_limits<qint64>::min(), hi = std::numeric_limits<qint64>::max();
    // 300 no longer fits one byte, 70000 two, nor 5000000000 four, so the column has to widen step
    // by step.
    QTest::newRow("ascending keys") << QList<qint64>{1, 2, 3, 300, 70000, 5000000000};
    QTest::newRow("descending") << QList<qint64>{5000000000, 70000, 300, 3, 2, 1, 0};
    QTest::newRow("negative and positive") << QList<qint64>{-1, 1, -300, 300, -70000, 70000, -5};
    // The distance from lo to hi is 2^64 - 1, which overflows a signed 64-bit subtraction.
    QTest::newRow("extremes") << QList<qint64>{0, lo, hi, -1, lo + 1, hi - 1, 0};
    QTest::newRow("null stamp among stamps") << QList<qint64>{212000000000000, lo, 212000000086400};
}

void TestPackedInts::valuesSurviveWidening()
{
    QFETCH(QList<qint64>, values);
    PackedInts column;
    for (int i = 0; i < values.size(); ++i) {
        column.append(values[i]);
        // Every value appended so far reads back after each re-encoding.
        for (int j = 0; j <= i; ++j)
            QCOMPARE(column.at(j), values[j]);
    }
    QCOMPARE(column.size(), int(values.size()));
}

void TestPackedInts::narrowValuesStayNarrow_data()
{
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::newRow("flags") << qint64(0) << qint64(0) << 1000 << 1;
    QTest::newRow("keys to 20000") << qint64(1) << qint64(1) << 20000 << 2;
    QTest::newRow("keys to 200000") << qint64(1) << qint64(1) << 200000 << 4;
    // The last day is 2457024 + 3649 = 2460673. Neither end fits two bytes, but the spread of 3649
    // does, so width must follow the range and not the size of the values.
    QTest::newRow("ten years of dates") << qint64(2457024) << qint64(1) << 3650 << 2;
}

void TestPackedInts::narrowValuesStayNarrow()
{
    QFETCH(qint64, first);
    QFETCH(qint64, step);
    QFETCH(int, count);
    QFETCH(int, width);
    PackedInts column;
    for (int i = 0; i < count; ++i)
        column.append(first + step * i);
    QCOMPARE(column.width(), width);
    // Spare capacity from appending has to go first; then 20000 keys of width 2 take exactly 40000
    // bytes.
    column.squeeze();
    QCOMPARE(column.memoryBytes(), qsizetype(count) * width);
    QCOMPARE(column.at(count - 1), first + step * (count - 1));
}

void TestPackedInts::setAndClear()
{
    PackedInts column;
    for (int i = 0; i < 100; ++i)
        column.append(i % 2);
    // Overwriting can widen the column too. The neighbour at 49 and the last value at 99 show that
    // the other entries survive the re-encoding.
    column.set(50, 1000000);
    column.set(51, -7);
    QCOMPARE(column.at(50), qint64(1000000));
    QCOMPARE(column.at(51), qint64(-7));
    QCOMPARE(column.at(49), qint64(1));
    QCOMPARE(column.at(99), qint64(1));
    column.clear();
    QCOMPARE(column.size(), 0);
    column.append(42);
    QCOMPARE(column.at(0), qint64(42));
    // Clearing must also forget the old range, or 42 would still be stored at the width that
    // 1000000 needed.
    QCOMPARE(column.width(), 1);
}

QTEST_GUILESS_MAIN(TestPackedInts)
#include "tst_packedints.moc"
