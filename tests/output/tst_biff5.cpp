/*
 * Writes workbooks with writeBiff5 and reads them back with programs independent of the writer.
 * Rows go from MemoryRows into an .xls file in a temporary directory; a Python script using xlrd
 * then returns each sheet as JSON, with every cell as a type and a value. One test has LibreOffice
 * convert the file instead, and is skipped where that is not installed.
 */
#include "output/engine/memoryrows.h"
#include "output/writers/biff5writer.h"
#include "tempworkdir.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

using namespace bw::output;
using bw::test::TempWorkDir;
using bw::test::runTool;

namespace {

// xlrd's view of a workbook: per sheet its name and cells as [type, value].
const char *readerScript = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
out = []
for sheet in book.sheets():
    rows = []
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            value = cell.value
            if cell.ctype == xlrd.XL_CELL_DATE:
                t = xlrd.xldate_as_tuple(value, book.datemode)
                value = "%04d-%02d-%02d %02d:%02d:%02d" % t
            row.append([cell.ctype, value])
        rows.append(row)
    out.append({"name": sheet.name, "rows": rows})
print(json.dumps(out))
)";

// Runs the script through Python's -c with the workbook path as its argument. When the tool prints
// no valid JSON the result is an empty array, so the callers' checks on the number of sheets fail
// before any cell is looked at.
QJsonArray readBook(const QString &path)
{
    bool ok = false;
    const QByteArray out = runTool(QStringLiteral("/usr/bin/python3"),
                                   {QStringLiteral("-c"), QString::fromLatin1(readerScript), path}, &ok);
    if (!ok)
        qWarning("xlrd failed: %s", out.constData());
    return QJsonDocument::fromJson(out).array();
}

// These follow xlrd's cell type numbers, in which an empty cell is 0.
constexpr int Text = 1, Number = 2, Date = 3, Boolean = 4;

} // namespace

class Biff5Test : public QObject {
    Q_OBJECT
private slots:
    void everyFieldTyped();
    void manyRowsContinueOnSheets();
    void officeConvertsWorkbook();
};

void Biff5Test::everyFieldTyped()
{
    TempWorkDir dir;
    MemoryRows rows({QStringLiteral("artist_nme"), QStringLiteral("sess_dte"), QStringLiteral("inv_amt"),
                     QStringLiteral("sess_qty"), QStringLiteral("bill_flg"), QStringLiteral("artist_pk"),
                     QStringLiteral("stamp")});
    // The é is in Latin-1 and the euro sign is not, while Windows-1252 has both, so the pair tests
    // how text becomes the single bytes of BIFF5. The amount is passed as text and must still
    // arrive as a number.
    rows.append({QStringLiteral("Caf\u00e9 \u20ac Band"), QDate(2026, 3, 7), QStringLiteral("1234.50"), 2.25,
                 true, 17, QDateTime(QDate(2026, 3, 7), QTime(14, 30, 0))});
    // 300 characters exceed the 255 that a BIFF5 text cell holds; the writer cuts the text and
    // counts the cell in cutCells.
    rows.append({QString(QLatin1Char('x')).repeated(300), QVariant(), QStringLiteral("-3"), 0.0, false, 18,
                 QVariant()});
    const QString path = dir.filePath(QStringLiteral("out.xls"));
    const Biff5Result result = writeBiff5(rows, path, QStringLiteral("tmpPrint"));
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.cutCells, 1);

    const QJsonArray book = readBook(path);
    QCOMPARE(book.size(), 1);
    const QJsonObject sheet = book.at(0).toObject();
    QCOMPARE(sheet.value(QStringLiteral("name")).toString(), QStringLiteral("tmpPrint"));
    const QJsonArray table = sheet.value(QStringLiteral("rows")).toArray();
    QCOMPARE(table.size(), 3);
    const QJsonArray heading = table.at(0).toArray();
    for (int c = 0; c < rows.fieldNames().size(); ++c)
        QCOMPARE(heading.at(c).toArray().at(1).toString(), rows.fieldNames().at(c));
    const QJsonArray first = table.at(1).toArray();
    const auto cell = [](const QJsonArray &row, int c) { return row.at(c).toArray(); };
    QCOMPARE(cell(first, 0).at(0).toInt(), Text);
    QCOMPARE(cell(first, 0).at(1).toString(), QStringLiteral("Caf\u00e9 \u20ac Band"));
    QCOMPARE(cell(first, 1).at(0).toInt(), Date);
    // A plain date comes back with midnight, because the script prints the time part of each date
    // cell.
    QCOMPARE(cell(first, 1).at(1).toString(), QStringLiteral("2026-03-07 00:00:00"));
    QCOMPARE(cell(first, 2).at(0).toInt(), Number);
    QCOMPARE(cell(first, 2).at(1).toDouble(), 1234.5);
    QCOMPARE(cell(first, 3).at(1).toDouble(), 2.25);
    QCOMPARE(cell(first, 4).at(0).toInt(), Boolean);
    QCOMPARE(cell(first, 4).at(1).toInt(), 1);
    // xlrd gives numeric cells as floating point, so the integer 17 is compared as 17.0.
    QCOMPARE(cell(first, 5).at(1).toDouble(), 17.0);
    QCOMPARE(cell(first, 6).at(0).toInt(), Date);
    QCOMPARE(cell(first, 6).at(1).toString(), QStringLiteral("2026-03-07 14:30:00"));
    const QJsonArray second = table.at(2).toArray();
    QCOMPARE(cell(second, 0).at(1).toString().size(), 255);
    QCOMPARE(cell(second, 1).at(0).toInt(), 0); // empty
    QCOMPARE(cell(second, 2).at(1).toDouble(), -3.0);
    QCOMPARE(cell(second, 4).at(1).toInt(), 0);
}

void Biff5Test::manyRowsContinueOnSheets()
{
    TempWorkDir dir;
    MemoryRows rows({QStringLiteral("session_pk"), QStringLiteral("sess_dsc")});
    // A BIFF5 sheet holds at most 16384 rows, so this many records need a second one.
    const int count = 20000;
    for (int i = 1; i <= count; ++i)
        rows.append({i, QStringLiteral("Session %1").arg(i)});
    const QString path = dir.filePath(QStringLiteral("big.xls"));
    const Biff5Result result = writeBiff5(rows, path, QStringLiteral("tmpPrint"));
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.sheets, 2);
    const QJsonArray book = readBook(path);
    QCOMPARE(book.size(), 2);
    QCOMPARE(book.at(1).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("tmpPrint (2)"));
    const QJsonArray a = book.at(0).toObject().value(QStringLiteral("rows")).toArray();
    const QJsonArray b = book.at(1).toObject().value(QStringLiteral("rows")).toArray();
    // Both sheets open with a heading row, which the two subtractions take off; the remaining rows
    // must add up to 20000.
    QCOMPARE(a.size() - 1 + b.size() - 1, count);
    // The indexes go row, column, then 1 for the value in the pair of type and value.
    QCOMPARE(b.at(0).toArray().at(1).toArray().at(1).toString(), QStringLiteral("sess_dsc"));
    QCOMPARE(b.last().toArray().at(1).toArray().at(1).toString(), QStringLiteral("Session 20000"));
}

void Biff5Test::officeConvertsWorkbook()
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; the workbook is checked with xlrd only");
    TempWorkDir dir;
    MemoryRows rows({QStringLiteral("artist_nme"), QStringLiteral("inv_amt")});
    rows.append({QStringLiteral("The Lanterns"), QStringLiteral("12.50")});
    const QString path = dir.filePath(QStringLiteral("book.xls"));
    QVERIFY(writeBiff5(rows, path, QStringLiteral("tmpPrint")).ok);
    bool ok = false;
    runTool(office, {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                     QStringLiteral("--outdir"), dir.path(), path},
            &ok);
    QVERIFY(ok);
    // soffice names its output after the input, so book.xls becomes book.csv in the given
    // directory.
    const QByteArray csv = dir.read(QStringLiteral("book.csv"));
    // Searching for 12.5 accepts 12.50 as well, so the number format does not matter.
    QVERIFY2(csv.contains("artist_nme") && csv.contains("The Lanterns") && csv.contains("12.5"), csv.constData());
}

QTEST_GUILESS_MAIN(Biff5Test)
#include "tst_biff5.moc"
