/*
 * Exports tables held in memory with writeXls into a temporary folder and checks the workbook from
 * outside, through other programs. Most checks go through readBook, which has xlrd in a Python
 * process turn the file into JSON; sheetRows and cellAt then pick rows and cells out of it. One
 * test has LibreOffice convert the same table to CSV and PDF. The remaining tests stop an export
 * part way, by its progress callback, the dialog's button or a failing write, and check what is
 * left in the folder.
 */
#include "output/engine/memoryrows.h"
#include "output/writers/progressnote.h"
#include "output/writers/xlswriter.h"
#include "tempworkdir.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

using namespace bw::output;
using bw::test::TempWorkDir;
using bw::test::runTool;

namespace {

// xlrd's view of a workbook: per sheet its name, column widths, cells as
// [type, value, number format], and the count of each record type of the
// workbook stream.
const char *readerScript = R"(
import json, sys, xlrd
from xlrd import compdoc
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = {"sheets": []}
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
            fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
            row.append([cell.ctype, value, fmt])
        rows.append(row)
    widths = [sheet.colinfo_map[c].width if c in sheet.colinfo_map else 0 for c in range(sheet.ncols)]
    out["sheets"].append({"name": sheet.name, "rows": rows, "widths": widths})
data = open(sys.argv[1], "rb").read()
stream = compdoc.CompDoc(data).get_named_stream("Workbook")
counts = {}
pos = 0
while pos + 4 <= len(stream):
    kind = stream[pos] | stream[pos + 1] << 8
    size = stream[pos + 2] | stream[pos + 3] << 8
    counts["%04X" % kind] = counts.get("%04X" % kind, 0) + 1
    pos += 4 + size
out["records"] = counts
print(json.dumps(out))
)";

// Runs the script above on one workbook and parses the JSON line it prints. A failed run only logs
// a warning here: output that is not JSON parses to an empty object, so the callers' size checks
// are what fail the test.
QJsonObject readBook(const QString &path)
{
    bool ok = false;
    const QByteArray out = runTool(QStringLiteral("/usr/bin/python3"),
                                   {QStringLiteral("-c"), QString::fromLatin1(readerScript), path}, &ok);
    if (!ok)
        qWarning("xlrd failed: %s", out.constData());
    return QJsonDocument::fromJson(out).object();
}

QJsonArray sheetRows(const QJsonObject &book, int sheet)
{
    // A sheet number past the end gives an undefined JSON value, which turns into an empty array,
    // so a missing sheet shows up as zero rows and not as a crash.
    return book.value(QStringLiteral("sheets")).toArray().at(sheet).toObject().value(QStringLiteral("rows")).toArray();
}

QJsonArray cellAt(const QJsonArray &rows, int r, int c)
{
    return rows.at(r).toArray().at(c).toArray();
}

// The cell type numbers of xlrd. With formatting_info on, xlrd gives a formatted but blank cell a
// type of its own, 6, so expecting Empty means that the writer stored no cell record at all.
constexpr int Empty = 0, Text = 1, Number = 2, Date = 3, Boolean = 4;

const QString Dvorak = QStringLiteral("Dvořák");
const QString Yaroslav = QStringLiteral("Ярослав");
const QString Japanese = QStringLiteral("日本語");

// A table of every kind of value, in several scripts, with empty values.
MemoryRows mixedTable()
{
    // The amounts are given as decimal text, yet the tests expect them back as number cells.
    MemoryRows rows({QStringLiteral("artist_nme"), QStringLiteral("sess_dte"), QStringLiteral("inv_amt"),
                     QStringLiteral("sess_qty"), QStringLiteral("bill_flg"), QStringLiteral("artist_pk"),
                     QStringLiteral("stamp")});
    rows.append({Dvorak, QDate(2026, 3, 7), QStringLiteral("1234.50"), 2.25, true, 17,
                 QDateTime(QDate(2026, 3, 7), QTime(14, 30, 0))});
    // 0.0 and false stand beside null values here, so a writer that took zero or false for empty
    // would be caught.
    rows.append({Yaroslav, QVariant(), QStringLiteral("-3"), 0.0, false, 18, QVariant()});
    rows.append({QString(Japanese + QStringLiteral(" 🎸")), QDate(2026, 12, 31), QVariant(), 0.75, QVariant(), 19,
                 QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))});
    rows.append({QString(), QDate(1899, 6, 1), QStringLiteral("0.10"), QVariant(), true, QVariant(), QVariant()});
    return rows;
}

// Rows that come slowly, as from a cursor over a busy network.
class SlowRows : public MemoryRows {
public:
    using MemoryRows::MemoryRows;
    // Sleeps only on the first field, so a row costs at least 100 microseconds however many fields
    // it has. The 40000 rows of progressNoteCancels therefore take 4 seconds or more to read in
    // full.
    QVariant value(int row, int field) const override
    {
        if (field == 0)
            QThread::usleep(100);
        return MemoryRows::value(row, field);
    }
};

void setFileSizeLimit(rlim_t bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes. The hard limit stays as it was, because a process without
    // privileges could not raise it again to restore the old value.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. Each test makes its own
// TempWorkDir, so no test depends on the files of another.
class XlsWriterTest : public QObject {
    Q_OBJECT
private slots:
    void everyValueReadBack();
    void columnsWideEnoughToShow();
    void officeReadsEveryValue();
    void longStringTableContinues();
    void manyRowsContinueOnSheets();
    void cancelledExportLeavesNoFile();
    void progressNoteCancels();
    // Not a test itself: Qt Test calls the slot with the _data ending first, then runs the slot of
    // the same name once for each row it added.
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
};

void XlsWriterTest::everyValueReadBack()
{
    TempWorkDir dir;
    const MemoryRows rows = mixedTable();
    const QString path = dir.filePath(QStringLiteral("out.xls"));
    const XlsResult result = writeXls(rows, path, QStringLiteral("tmpPrint"));
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.cutCells, 0);
    QCOMPARE(result.sheets, 1);

    const QJsonObject book = readBook(path);
    const QJsonArray sheets = book.value(QStringLiteral("sheets")).toArray();
    QCOMPARE(sheets.size(), 1);
    QCOMPARE(sheets.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("tmpPrint"));
    const QJsonArray table = sheetRows(book, 0);
    // The heading row and the four rows of mixedTable.
    QCOMPARE(table.size(), 5);
    for (int c = 0; c < rows.fieldNames().size(); ++c)
        QCOMPARE(cellAt(table, 0, c).at(1).toString(), rows.fieldNames().at(c));

    // What one cell must read back as. Text and dates are compared as strings, numbers and
    // booleans as doubles, and for Empty only the type counts.
    struct Expected {
        int row, col, type;
        QVariant value;
    };
    // Row 0 of the sheet holds the field names, so row 1 here is the first row of mixedTable.
    const QList<Expected> expected{
        {1, 0, Text, Dvorak},
        {1, 1, Date, QStringLiteral("2026-03-07 00:00:00")},
        {1, 2, Number, 1234.5},
        {1, 3, Number, 2.25},
        {1, 4, Boolean, 1},
        {1, 5, Number, 17.0},
        {1, 6, Date, QStringLiteral("2026-03-07 14:30:00")},
        {2, 0, Text, Yaroslav},
        {2, 1, Empty, QString()},
        {2, 2, Number, -3.0},
        {2, 3, Number, 0.0},
        {2, 4, Boolean, 0},
        {2, 6, Empty, QString()},
        {3, 0, Text, QString(Japanese + QStringLiteral(" 🎸"))},
        {3, 1, Date, QStringLiteral("2026-12-31 00:00:00")},
        {3, 2, Empty, QString()},
        {3, 3, Number, 0.75},
        {3, 4, Empty, QString()},
        {3, 6, Date, QStringLiteral("2026-12-31 23:59:59")},
        {4, 0, Empty, QString()},
        // Before March 1900 the workbook calendar is wrong: the date stays text.
        {4, 1, Text, QStringLiteral("06/01/1899")},
        {4, 2, Number, 0.1},
        {4, 3, Empty, QString()},
        {4, 5, Empty, QString()},
    };
    for (const Expected &e : expected) {
        const QJsonArray cell = cellAt(table, e.row, e.col);
        // Names the failing cell in the message, as the loop runs the same checks for the whole
        // list. It is a variable because QVERIFY2 takes a plain character pointer, which must stay
        // valid during the check.
        const QByteArray where = QStringLiteral("row %1 column %2").arg(e.row).arg(e.col).toUtf8();
        QVERIFY2(cell.at(0).toInt() == e.type, where.constData());
        // The doubles are compared exactly. That holds even for 0.1, since the text 0.10 and the
        // literal 0.1 both round to the same nearest double.
        if (e.type == Text || e.type == Date)
            QVERIFY2(cell.at(1).toString() == e.value.toString(), where.constData());
        else if (e.type != Empty)
            QVERIFY2(cell.at(1).toDouble() == e.value.toDouble(), where.constData());
    }
    // Dates and date-times carry formats that show them as such.
    QCOMPARE(cellAt(table, 1, 1).at(2).toString(), QStringLiteral("mm/dd/yyyy"));
    QCOMPARE(cellAt(table, 1, 6).at(2).toString(), QStringLiteral("mm/dd/yyyy hh:mm:ss AM/PM"));
    QCOMPARE(cellAt(table, 1, 2).at(2).toString(), QStringLiteral("#,##0.00"));
}

void XlsWriterTest::columnsWideEnoughToShow()
{
    TempWorkDir dir;
    MemoryRows rows({QStringLiteral("a"), QStringLiteral("stamp"), QStringLiteral("sess_dsc")});
    rows.append({QStringLiteral("x"), QDateTime(QDate(2026, 3, 7), QTime(14, 30, 0)),
                 QStringLiteral("A rather long description of the session")});
    // 500 wide letters, far past the upper bound checked below, so the writer has to cap the width
    // of this column.
    rows.append({QStringLiteral("y"), QVariant(), QString(QLatin1Char('w')).repeated(500)});
    const QString path = dir.filePath(QStringLiteral("widths.xls"));
    QVERIFY(writeXls(rows, path, QStringLiteral("tmpPrint")).ok);
    const QJsonArray widths =
        readBook(path).value(QStringLiteral("sheets")).toArray().at(0).toObject().value(QStringLiteral("widths")).toArray();
    // The reader script reports 0 for a column without stored width, so a width the writer left
    // out fails the lower bounds below.
    QCOMPARE(widths.size(), 3);
    // Units of 1/256 of a character: "03/07/2026 02:30:00 PM" is 22 characters.
    QVERIFY(widths.at(0).toInt() >= 3 * 256 && widths.at(0).toInt() <= 6 * 256);
    QVERIFY(widths.at(1).toInt() >= 22 * 256);
    // The description in the first row has 40 characters; one more leaves a little room.
    QVERIFY(widths.at(2).toInt() >= 41 * 256);
    QVERIFY(widths.at(2).toInt() <= 80 * 256); // a very long text does not make the column endless
}

void XlsWriterTest::officeReadsEveryValue()
{
    // Looked up before anything is written, so that without LibreOffice the test is skipped and
    // does not fail.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed (scripts/install-deps.sh --tests installs it)");
    TempWorkDir dir;
    const MemoryRows rows = mixedTable();
    const QString path = dir.filePath(QStringLiteral("book.xls"));
    QVERIFY(writeXls(rows, path, QStringLiteral("tmpPrint")).ok);
    bool ok = false;
    // Its own profile, so that other copies of LibreOffice do not interfere;
    // the CSV as UTF-8 (76), values as shown. LibreOffice reads a logical
    // cell as the formula TRUE() or FALSE(), whose CSV text is 1 or 0.
    const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    const QByteArray log = runTool(office,
                                   {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                                    QStringLiteral("--convert-to"),
                                    QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"),
                                    QStringLiteral("--outdir"), dir.path(), path},
                                   &ok);
    QVERIFY2(ok, log.constData());
    // LibreOffice names its output after the workbook, so book.xls becomes book.csv here and
    // book.pdf further down. Skipping empty parts drops the piece after the last line break, which
    // would otherwise count as a sixth line.
    const QStringList lines = QString::fromUtf8(dir.read(QStringLiteral("book.csv"))).split(QLatin1Char('\n'),
                                                                                         Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0).trimmed(), QStringLiteral("artist_nme,sess_dte,inv_amt,sess_qty,bill_flg,artist_pk,stamp"));
    // The thousands separator of the amount format is also the CSV separator, so this one value
    // comes out in quotes.
    QCOMPARE(lines.at(1).trimmed(), QStringLiteral("Dvořák,03/07/2026,\"1,234.50\",2.25,1,17,03/07/2026 02:30:00 PM"));
    QCOMPARE(lines.at(2).trimmed(), QStringLiteral("Ярослав,,-3.00,0.00,0,18,"));
    QCOMPARE(lines.at(3).trimmed(), QStringLiteral("日本語 🎸,12/31/2026,,0.75,,19,12/31/2026 11:59:59 PM"));
    QCOMPARE(lines.at(4).trimmed(), QStringLiteral(",06/01/1899,0.10,,1,,"));

    // Printed, every date-time shows in full, none as "###".
    const QByteArray printLog = runTool(office,
                                        {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                                         QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                                         dir.path(), path},
                                        &ok);
    QVERIFY2(ok, printLog.constData());
    // The dash as output name makes pdftotext write to standard output, which runTool hands back.
    const QString printed = QString::fromUtf8(runTool(QStringLiteral("pdftotext"),
                                                      {QStringLiteral("-layout"), dir.filePath(QStringLiteral("book.pdf")),
                                                       QStringLiteral("-")},
                                                      &ok));
    QVERIFY(ok);
    QVERIFY2(printed.contains(QStringLiteral("03/07/2026 02:30:00 PM")), qPrintable(printed));
    QVERIFY(printed.contains(QStringLiteral("12/31/2026 11:59:59 PM")));
    QVERIFY(printed.contains(Yaroslav));
    QVERIFY2(!printed.contains(QStringLiteral("###")), qPrintable(printed));
}

void XlsWriterTest::longStringTableContinues()
{
    TempWorkDir dir;
    // Distinct texts of one- and two-byte characters, with surrogate pairs
    // on every side of the record boundaries, far more than one record of
    // the string table holds; and one text longer than a cell holds.
    MemoryRows rows({QStringLiteral("artist_nme")});
    QStringList texts;
    // The leading number keeps the texts distinct, so equal ones cannot share an entry. The base
    // text changes with i % 3 and the length with i % 40, which moves the record boundaries to
    // varying places in the texts. For i = 41 the base is the plain one (41 % 3 = 2), repeated
    // twice (1 + 41 % 40).
    for (int i = 0; i < 600; ++i) {
        const QString base = i % 3 == 0   ? Dvorak
                             : i % 3 == 1 ? Yaroslav + QStringLiteral("🎸")
                                          : QStringLiteral("Plain ascii text");
        texts.append(QStringLiteral("%1 %2 ").arg(i).arg(base).repeated(1 + i % 40));
    }
    for (const QString &t : texts)
        rows.append({t});
    // The one text over the limit, hence the single cut cell expected below.
    rows.append({QStringLiteral("Ж").repeated(XlsMaxCellText + 5000)});
    const QString path = dir.filePath(QStringLiteral("strings.xls"));
    const XlsResult result = writeXls(rows, path, QStringLiteral("tmpPrint"));
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.cutCells, 1);
    const QJsonObject book = readBook(path);
    // 003C is the CONTINUE record of the xls format, which carries on data too long for one
    // record. The key is written as the reader script formats it, four upper-case hex digits.
    QVERIFY(book.value(QStringLiteral("records")).toObject().value(QStringLiteral("003C")).toInt() >= 10);
    const QJsonArray table = sheetRows(book, 0);
    // The heading and the over-long row come on top of the 600 texts.
    QCOMPARE(table.size(), texts.size() + 2);
    for (int i = 0; i < texts.size(); ++i)
        QVERIFY2(cellAt(table, i + 1, 0).at(1).toString() == texts.at(i), qPrintable(QString::number(i)));
    QCOMPARE(cellAt(table, texts.size() + 1, 0).at(1).toString(), QStringLiteral("Ж").repeated(XlsMaxCellText));
}

void XlsWriterTest::manyRowsContinueOnSheets()
{
    TempWorkDir dir;
    MemoryRows rows({QStringLiteral("session_pk"), QStringLiteral("sess_dsc")});
    // More than the 65536 rows an xls sheet can hold, so a second sheet is needed.
    const int count = 70000;
    // Long distinct texts make a file of more than 109 FAT sectors of
    // 128 sectors each, so the compound file needs its DIFAT as well.
    const auto text = [](int i) {
        return QStringLiteral("Session %1 of the album, recorded in the big room with the full band and strings")
            .arg(i);
    };
    for (int i = 1; i <= count; ++i)
        rows.append({i, text(i)});
    const QString path = dir.filePath(QStringLiteral("big.xls"));
    QList<int> reported;
    // Returning false would cancel the export, so a wrong total shows up as a failed result just
    // below.
    const XlsResult result = writeXls(rows, path, QStringLiteral("tmpPrint"), [&](int done, int total) {
        reported.append(done);
        return total == count;
    });
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.sheets, 2);
    // 109 FAT sectors of 128 entries cover 13952 sectors of 512 bytes, or 7143424 bytes. A smaller
    // file would not need the DIFAT, and the test would miss its purpose.
    QVERIFY(QFileInfo(path).size() > 109 * 128 * 512);
    QVERIFY(reported.size() > 10);
    QVERIFY(std::is_sorted(reported.begin(), reported.end()));
    QCOMPARE(reported.last(), count);

    const QJsonObject book = readBook(path);
    const QJsonArray sheets = book.value(QStringLiteral("sheets")).toArray();
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets.at(1).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("tmpPrint (2)"));
    const QJsonArray a = sheetRows(book, 0);
    const QJsonArray b = sheetRows(book, 1);
    QCOMPARE(a.size(), 65536);
    // Both sheets start with a heading row, which is taken off each. The first holds 65535 data
    // rows, so 4465 are left for the second.
    QCOMPARE(a.size() - 1 + b.size() - 1, count);
    // Keys start at 1 and the heading takes row 0, so on the first sheet the row index equals the
    // key.
    QCOMPARE(cellAt(a, 65535, 1).at(1).toString(), text(65535));
    QCOMPARE(cellAt(b, 0, 1).at(1).toString(), QStringLiteral("sess_dsc"));
    // The first data row of the second sheet carries on with the next key; none is lost or
    // repeated at the break.
    QCOMPARE(cellAt(b, 1, 0).at(1).toDouble(), 65536.0);
    QCOMPARE(cellAt(b, b.size() - 1, 1).at(1).toString(), text(70000));
}

void XlsWriterTest::cancelledExportLeavesNoFile()
{
    TempWorkDir dir;
    MemoryRows rows({QStringLiteral("session_pk")});
    for (int i = 0; i < 10000; ++i)
        rows.append({i});
    dir.write(QStringLiteral("old.xls"), "the earlier export");
    // The callback gives up at the first report of 4000 rows or more, well before the 10000 are
    // done.
    const XlsResult result = writeXls(rows, dir.filePath(QStringLiteral("old.xls")), QStringLiteral("tmpPrint"),
                                      [](int done, int) { return done < 4000; });
    QVERIFY(!result.ok);
    QVERIFY(result.cancelled);
    QCOMPARE(dir.read(QStringLiteral("old.xls")), QByteArray("the earlier export"));
    // The earlier export must be the sole file listed, so a partly written one left under another
    // name would fail here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.xls")});
}

void XlsWriterTest::progressNoteCancels()
{
    TempWorkDir dir;
    SlowRows rows({QStringLiteral("session_pk"), QStringLiteral("sess_dsc")});
    for (int i = 0; i < 40000; ++i)
        rows.append({i, QStringLiteral("Session %1").arg(i)});
    const QString path = dir.filePath(QStringLiteral("slow.xls"));
    ProgressNote note(QStringLiteral("Exporting to Excel..."));
    bool shown = false;
    // The export below blocks this function, so the timer can fire only if events are handled
    // while the rows are written. At 900 ms the slow rows are still far from finished.
    QTimer::singleShot(900, [&] {
        QProgressDialog *dialog = ProgressNote::current();
        // Kept in a variable and checked after the export, because a failing QVERIFY inside the
        // lambda would return from the lambda only.
        shown = dialog && dialog->isVisible() && dialog->isModal();
        if (dialog)
            if (auto *cancel = dialog->findChild<QPushButton *>())
                cancel->click();
    });
    const XlsResult result = writeXls(rows, path, QStringLiteral("tmpPrint"), note.reporter());
    QVERIFY(shown);
    QVERIFY(result.cancelled);
    QVERIFY(!result.ok);
    QVERIFY(!QFile::exists(path));
}

void XlsWriterTest::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("disk full") << QStringLiteral("old.xls") << true;
    // Here the file cannot even be created, while the disk full row fails in the middle of
    // writing.
    QTest::newRow("folder missing") << QStringLiteral("no-such-folder/new.xls") << false;
}

void XlsWriterTest::failedWriteKeepsOldFile()
{
    QFETCH(QString, name);
    QFETCH(bool, diskFull);
    TempWorkDir dir;
    MemoryRows rows({QStringLiteral("session_pk"), QStringLiteral("sess_dsc")});
    for (int i = 0; i < 20000; ++i)
        rows.append({i, QStringLiteral("Session %1").arg(i)});
    dir.write(QStringLiteral("old.xls"), "the earlier export");
    XlsResult result;
    // Writing past the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write call returns an error that writeXls can report.
    if (diskFull) {
        // A file size limit makes the write fail part way, as a full disk does.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // 20000 distinct texts of at least 9 characters come to 180000 bytes or more, well past
        // these 65536.
        setFileSizeLimit(64 * 1024);
        result = writeXls(rows, dir.filePath(name), QStringLiteral("tmpPrint"));
        // Restored before any check, since a failing QVERIFY leaves the function at once and the
        // limit holds for the whole process. The limit goes back before the signal handler, so no
        // write meets the low limit with the default action in place.
        setFileSizeLimit(saved.rlim_cur);
        std::signal(SIGXFSZ, previous);
    } else {
        result = writeXls(rows, dir.filePath(name), QStringLiteral("tmpPrint"));
    }
    QVERIFY(!result.ok);
    // A failure and a cancel both leave ok false; only this flag tells them apart.
    QVERIFY(!result.cancelled);
    QVERIFY2(result.error.startsWith(QDir::toNativeSeparators(dir.filePath(name)) + QStringLiteral(" could not be written")),
             qPrintable(result.error));
    QCOMPARE(dir.read(QStringLiteral("old.xls")), QByteArray("the earlier export"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.xls")});
}

// Built with Qt Widgets, this main creates a QApplication, which the progress dialog needs.
QTEST_MAIN(XlsWriterTest)
#include "tst_xlswriter.moc"
