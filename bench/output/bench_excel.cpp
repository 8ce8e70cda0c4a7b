// Times the Excel export of 100,000 rows (or the count given as the first
// argument) of text in several scripts, dates, date-times, money, decimals
// and logicals, and the longest stretch between two progress calls: the
// longest the screen would go unpainted. Prints figures only.

#include "output/engine/memoryrows.h"
#include "output/writers/xlswriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace bw::output;

// Fills a MemoryRows set in memory, hands it to writeXls with a path in a temporary folder and
// prints the time, file size and sheet count. Both clocks start after the rows are made, so
// building them is not counted. The progress callback and main share longestGap, calls and
// sinceProgress by reference. A failed export prints its error and returns 1 without figures.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const QStringList names{QStringLiteral("Dvořák Quartet"), QStringLiteral("Ярослав"), QStringLiteral("日本語バンド"),
                            QStringLiteral("The Lanterns"), QStringLiteral("Café Noir")};
    MemoryRows rows({QStringLiteral("session_pk"), QStringLiteral("artist_nme"), QStringLiteral("sess_dte"),
                     QStringLiteral("sess_stamp"), QStringLiteral("inv_amt"), QStringLiteral("sess_qty"),
                     QStringLiteral("bill_flg"), QStringLiteral("sess_dsc")});
    // Row i = 7 gets the third name, 2020-01-08 at 16:49, the amount "18.75" as text, a quantity
    // of 2.75 and a false flag. Every fifth description, from row 0 on, is null.
    for (int i = 0; i < count; ++i)
        rows.append({i + 1, names.at(i % names.size()), QDate(2020, 1, 1).addDays(i % 2000),
                     QDateTime(QDate(2020, 1, 1).addDays(i % 2000), QTime(9 + i % 10, (i * 7) % 60)),
                     QString::number(10 + (i % 500) * 1.25, 'f', 2), 1 + (i % 16) * 0.25, i % 3 == 0,
                     i % 5 ? QStringLiteral("Session %1 of the album").arg(i) : QVariant()});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xls"));
    QElapsedTimer timer;
    QElapsedTimer sinceProgress;
    qint64 longestGap = 0;
    int calls = 0;
    timer.start();
    sinceProgress.start();
    const XlsResult result = writeXls(rows, path, QStringLiteral("tmpPrint"), [&](int, int) {
        // restart() returns the time since the previous call and starts the clock again in one
        // step.
        longestGap = std::max(longestGap, sinceProgress.restart());
        ++calls;
        return true;
    });
    const qint64 total = timer.elapsed();
    // Adds the stretch from the last progress call to the return, which the callback cannot see.
    longestGap = std::max(longestGap, sinceProgress.elapsed());
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("rows: %d\nExcel: %lld ms, %lld bytes, %d sheets\n", count, total,
                QFileInfo(path).size(), result.sheets);
    std::printf("progress calls: %d, longest time without one: %lld ms\n", calls, longestGap);
    return 0;
}
