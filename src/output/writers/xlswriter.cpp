/*
 * Writes report rows as an Excel workbook of binary records, built completely in memory. The cells
 * of the sheets come first, because making them fills the shared string table and finds the column
 * widths. Only then can globals() write the strings and the sheet list, after which writeXls()
 * appends the sheets and enters their positions in that list. The finished stream is wrapped in a
 * compound file and written in one go, so a cancelled run writes nothing.
 */
#include "output/writers/xlswriter.h"

#include "output/engine/fieldformat.h"
#include "output/engine/reportrows.h"
#include "output/writers/checkedfile.h"
#include "output/writers/compoundfile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

namespace bw::output {

namespace {

constexpr int MaxColumns = 256;
constexpr int RowsPerSheet = 65535; // under the heading row
constexpr int MaxRecordData = 8224; // longer records go on in CONTINUE records
constexpr int MaxColumnChars = 60;  // a long text widens its column only so far
// Progress is told every so many rows, or sooner when rows come slowly,
// so that the screen is painted at least this often.
constexpr int ProgressEvery = 2048;
// The clock is looked at only on these rows. ProgressEvery has to stay a multiple of this (2048 =
// 32 * 64), as sheetCells() tests it only on such rows.
constexpr int ProgressCheckEvery = 64;
constexpr qint64 ProgressMs = 50;

enum Record : quint16 {
    Bof = 0x0809,
    Eof = 0x000A,
    Codepage = 0x0042,
    Window1 = 0x003D,
    DateMode = 0x0022,
    Font = 0x0031,
    Format = 0x041E,
    XfRecord = 0x00E0,
    Style = 0x0293,
    BoundSheet = 0x0085,
    Sst = 0x00FC,
    Continue = 0x003C,
    ColInfo = 0x007D,
    Dimensions = 0x0200,
    LabelSst = 0x00FD,
    NumberRecord = 0x0203,
    BoolErr = 0x0205,
    Window2 = 0x023E,
};

// These are positions in the list of XF records that globals() writes: 15 style formats take 0 to
// 14, then the cell formats follow in this order. A new format needs a change in both places.
enum Xf : quint16 { XfGeneral = 15, XfDate = 16, XfDateTime = 17, XfMoney = 18, XfDecimal = 19 };

void u8(QByteArray &out, quint8 v)
{
    out.append(char(v));
}

void u16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void u32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void f64(QByteArray &out, double v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

// A record is its type, the length of its body and the body. Nothing is split here, so a caller
// with more than MaxRecordData bytes has to divide them itself, as StringTable::records() does.
void record(QByteArray &out, quint16 type, const QByteArray &body)
{
    u16(out, type);
    u16(out, quint16(body.size()));
    out += body;
}

bool isWide(QStringView text)
{
    // One wide character makes the whole text wide: "é" (U+00E9) still fits in a byte, "€"
    // (U+20AC) does not.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

// Characters as one byte each (all below U+0100) or as UTF-16.
void characters(QByteArray &out, QStringView text, bool wide)
{
    if (wide) {
        for (const QChar c : text)
            u16(out, c.unicode());
    } else {
        for (const QChar c : text)
            out.append(char(c.unicode()));
    }
}

// A string with its length in one byte (sheet and font names) or two.
QByteArray unicodeString(const QString &text, bool shortLength)
{
    // The length counts UTF-16 units, not bytes. With shortLength the text must not exceed 255 of
    // them; sheet titles stay below that because sheetTitle() cuts them to 31.
    QByteArray out;
    const bool wide = isWide(text);
    if (shortLength)
        u8(out, quint8(text.size()));
    else
        u16(out, quint16(text.size()));
    u8(out, wide ? 1 : 0);
    characters(out, text, wide);
    return out;
}

// The kind tells the two uses apart: globals() passes 0x0005 for the workbook part and
// sheetStart() 0x0010 for a sheet.
QByteArray bof(quint16 kind)
{
    QByteArray body;
    u16(body, 0x0600);
    u16(body, kind);
    u16(body, 0x0DBB);
    u16(body, 0x07CC);
    u32(body, 0);
    u32(body, 0x06);
    return body;
}

QByteArray font()
{
    QByteArray body;
    // The height is in twentieths of a point.
    u16(body, 200);    // 10 points
    u16(body, 0);      // attributes
    u16(body, 0x7FFF); // automatic colour
    u16(body, 400);    // normal weight
    u16(body, 0);      // escapement
    u8(body, 0);       // underline
    u8(body, 2);       // family: swiss
    u8(body, 0);       // character set
    u8(body, 0);
    body += unicodeString(QStringLiteral("Arial"), true);
    return body;
}

QByteArray formatRecord(quint16 index, const QString &code)
{
    QByteArray body;
    u16(body, index);
    body += unicodeString(code, false);
    return body;
}

// formatIndex picks the number format, either a built-in one or an index given to formatRecord().
// The style flag separates the leading style formats from those that cells refer to.
QByteArray xf(quint16 formatIndex, bool style)
{
    QByteArray body;
    u16(body, 0);
    u16(body, formatIndex);
    u16(body, style ? 0xFFF5 : 0x0001);
    u8(body, 0x20);                       // bottom aligned
    u8(body, 0);                          // no rotation
    u8(body, 0);                          // no indent
    u8(body, style ? 0x00 : 0xFC);        // a cell format sets its own attributes
    u32(body, 0);                         // no borders
    u32(body, 0);
    u16(body, 0x20C0);                    // automatic pattern colours
    return body;
}

QString sheetTitle(const QString &name, int number)
{
    // Excel does not accept these characters in a sheet name.
    QString title = name;
    for (const QChar bad : QStringLiteral("[]:*?/\\"))
        title.replace(bad, QLatin1Char('_'));
    title = title.trimmed();
    if (title.isEmpty())
        title = QStringLiteral("Sheet");
    // The name is shortened before the number is added, so the number survives the limit of 31
    // characters: " (2)" leaves 27 for the name. The first sheet carries no number.
    if (number > 1) {
        const QString suffix = QStringLiteral(" (%1)").arg(number);
        title = title.left(31 - suffix.size()) + suffix;
    }
    return title.left(31);
}

// Serial day numbers count from 1899-12-30; before March 1900 the
// workbook calendar has its false leap day, so such dates stay text.
const QDate FirstSerialDate(1900, 3, 1);

// The first date allowed, 1900-03-01, gives 61.
double serialDate(const QDate &date)
{
    return double(QDate(1899, 12, 30).daysTo(date));
}

// The time becomes the fraction of a day, so 18:00 adds 0.75. Date and clock time are taken as the
// value shows them, without a change of time zone.
double serialDateTime(const QDateTime &dateTime)
{
    return serialDate(dateTime.date()) + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

// Characters a number takes in its cell's format: money "#,##0.00",
// decimals "0.00", whole numbers as they are.
qsizetype shownChars(double value, FieldKind kind)
{
    if (kind == FieldKind::Integer || !std::isfinite(value))
        return QString::number(value, 'g', 15).size();
    // A money value of -1234.5 gives 4 digits, 1 comma, 1 for the sign and 3 for ".00", so 9 in
    // all, as in "-1,234.50". Values below 10 skip the logarithm, which has no finite result for
    // 0.
    const double whole = std::floor(std::fabs(value));
    const qsizetype digits = whole < 10 ? 1 : qsizetype(std::log10(whole)) + 1;
    const qsizetype grouping = kind == FieldKind::Money ? (digits - 1) / 3 : 0;
    return (value < 0 ? 1 : 0) + digits + grouping + 3;
}

// The shared string table: every distinct text once, cells refer to it by
// number.
class StringTable {
public:
    quint32 index(const QString &text)
    {
        // Counts uses, not texts, since the table's header states both numbers.
        ++m_references;
        const auto found = m_index.constFind(text);
        if (found != m_index.constEnd())
            return found.value();
        // The number is the text's place in m_strings, so records() must write them in that order.
        const quint32 number = quint32(m_strings.size());
        m_index.insert(text, number);
        m_strings.push_back(text);
        return number;
    }

    // SST and its CONTINUE records. A string's length and flags never
    // split; its characters may, and the continuation repeats the flags.
    // A UTF-16 surrogate pair stays in one record.
    QByteArray records() const
    {
        QByteArray out;
        QByteArray body;
        quint16 type = Sst;
        u32(body, m_references);
        u32(body, quint32(m_strings.size()));
        // Ends the current record. The first one written is the SST itself, those after it are
        // CONTINUE records.
        const auto flush = [&] {
            record(out, type, body);
            body.clear();
            type = Continue;
        };
        for (const QString &text : m_strings) {
            const bool wide = isWide(text);
            const int unit = wide ? 2 : 1;
            // The 3 bytes of length and flags need room for at least one character behind them. At
            // 8220 bytes a narrow text still starts here (8224), a wide one (8225) goes to the
            // next record.
            if (body.size() + 3 + unit > MaxRecordData)
                flush();
            u16(body, quint16(text.size()));
            u8(body, wide ? 1 : 0);
            qsizetype pos = 0;
            while (pos < text.size()) {
                // Takes as many characters as still fit: a wide text at the start of a CONTINUE
                // record has (8224 - 3) / 2 = 4110 of them.
                qsizetype n = std::min<qsizetype>((MaxRecordData - body.size()) / unit, text.size() - pos);
                if (n < text.size() - pos && n > 1 && text.at(pos + n - 1).isHighSurrogate())
                    --n;
                characters(body, QStringView(text).mid(pos, n), wide);
                pos += n;
                if (pos < text.size()) {
                    flush();
                    u8(body, wide ? 1 : 0);
                }
            }
        }
        // Runs even without strings, so the workbook has a table with its two counts in any case.
        flush();
        return out;
    }

private:
    QHash<QString, quint32> m_index;
    std::vector<QString> m_strings;
    quint32 m_references = 0;
};

// Gathers what the sheets have in common while their cells are written. One object serves the
// whole workbook, so the strings are shared and a column has the same width on the sheets it
// spans. kinds and widths need one entry per column before the first cell is written. writeXls()
// fills the members by position, so their order counts.
struct BookWriter {
    const ReportRows &rows;
    std::vector<FieldKind> kinds;
    std::vector<int> widths; // in characters
    StringTable strings;
    // Cells whose text was shortened to XlsMaxCellText, for the caller to report.
    int cutCells = 0;
    QElapsedTimer sinceProgress;

    // The 6 bytes that the cell records start with. Row and column must fit in 16 bits; with the
    // heading in row 0 and RowsPerSheet rows below, the last row is exactly 65535.
    static QByteArray cell(int row, int col, quint16 xf)
    {
        QByteArray body;
        u16(body, quint16(row));
        u16(body, quint16(col));
        u16(body, xf);
        return body;
    }

    void widen(int col, qsizetype chars)
    {
        // The limit is applied before the conversion to int, so a very long text cannot overflow
        // it.
        widths[size_t(col)] = std::max(widths[size_t(col)], int(std::min<qsizetype>(chars, MaxColumnChars)));
    }

    void label(QByteArray &out, int row, int col, QString text)
    {
        if (text.size() > XlsMaxCellText) {
            // A cut through a surrogate pair would leave half a character at the end, so that half
            // goes as well.
            text.truncate(XlsMaxCellText);
            if (text.back().isHighSurrogate())
                text.chop(1);
            ++cutCells;
        }
        // A text of several lines needs only the width of its longest one.
        qsizetype longestLine = 0;
        for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
            longestLine = std::max(longestLine, line.size());
        widen(col, longestLine);
        QByteArray body = cell(row, col, XfGeneral);
        u32(body, strings.index(text));
        record(out, LabelSst, body);
    }

    // The caller gives the shown length because the cell's format adds to the plain number, such
    // as separators and decimals.
    void number(QByteArray &out, int row, int col, quint16 xf, double value, qsizetype shownChars)
    {
        widen(col, shownChars);
        QByteArray body = cell(row, col, xf);
        f64(body, value);
        record(out, NumberRecord, body);
    }

    void value(QByteArray &out, int row, int col, const QVariant &value)
    {
        // Null writes no record, which leaves the cell blank.
        if (value.isNull())
            return;
        const FieldKind kind = kinds[size_t(col)];
        switch (kind) {
        case FieldKind::Date:
        case FieldKind::DateTime: {
            const bool withTime = kind == FieldKind::DateTime;
            const int type = value.metaType().id();
            // A QDateTime is taken as it is, and a QDate in a date and time column becomes
            // midnight. Other values, such as text, are converted to what the column holds.
            const QDateTime dateTime = type == QMetaType::QDateTime || (withTime && type != QMetaType::QDate)
                                           ? value.toDateTime()
                                           : QDateTime(value.toDate(), QTime(0, 0));
            // A valid date from March 1900 on becomes a number, an earlier one formatted text, and
            // a value that is no date keeps its own text. The widths are those of "03/01/1900
            // 12:00:00 AM" (22) and "03/01/1900" (10).
            if (dateTime.isValid() && dateTime.date() >= FirstSerialDate)
                number(out, row, col, withTime ? XfDateTime : XfDate,
                       withTime ? serialDateTime(dateTime) : serialDate(dateTime.date()), withTime ? 22 : 10);
            else if (dateTime.isValid())
                label(out, row, col, withTime ? format::dateTime(dateTime) : format::date(dateTime.date()));
            else if (!value.toString().isEmpty())
                label(out, row, col, value.toString());
            return;
        }
        case FieldKind::Logical: {
            // Room for "FALSE", the longer of the two words.
            widen(col, 5);
            QByteArray body = cell(row, col, XfGeneral);
            u8(body, value.toBool() ? 1 : 0);
            u8(body, 0); // a logical, not an error
            record(out, BoolErr, body);
            return;
        }
        case FieldKind::Integer:
        case FieldKind::Number:
        case FieldKind::Money: {
            bool ok = false;
            // A value that is not a number leaves the switch and is written as text below, so it
            // is not lost.
            const double d = format::toDouble(value, &ok);
            if (ok) {
                const quint16 style = kind == FieldKind::Money    ? XfMoney
                                      : kind == FieldKind::Number ? XfDecimal
                                                                  : XfGeneral;
                number(out, row, col, style, d, shownChars(d, kind));
                return;
            }
            break;
        }
        case FieldKind::Text:
            break;
        }
        const QString text = format::value(value, kind);
        if (!text.isEmpty())
            label(out, row, col, text);
    }

    // The cells of one sheet; column widths and dimensions come after,
    // once every value has been seen.
    bool sheetCells(QByteArray &out, int firstRow, int lastRow, int &done, const XlsProgress &progress)
    {
        const QStringList fields = rows.fieldNames();
        for (int c = 0; c < int(fields.size()); ++c)
            label(out, 0, c, fields.at(c));
        // Row numbers start again on each sheet: the sheet's first report row goes to row 1, under
        // the heading.
        for (int r = firstRow; r < lastRow; ++r) {
            for (int c = 0; c < int(fields.size()); ++c)
                value(out, r - firstRow + 1, c, rows.value(r, c));
            ++done;
            // Row 64 reports only if 50 ms have passed since the last report, row 2048 in any
            // case. done runs on across the sheets, so it is measured against the rows of the
            // whole report.
            if (progress && done % ProgressCheckEvery == 0
                && (done % ProgressEvery == 0 || sinceProgress.elapsed() >= ProgressMs)) {
                sinceProgress.restart();
                if (!progress(done, rows.rowCount()))
                    return false;
            }
        }
        return true;
    }

    // Needs the final widths, so it may only run after the cells of the last sheet were made.
    // rowCount includes the heading row.
    QByteArray sheetStart(int rowCount) const
    {
        QByteArray out;
        record(out, Bof, bof(0x0010));
        for (int c = 0; c < int(widths.size()); ++c) {
            QByteArray info;
            u16(info, quint16(c));
            u16(info, quint16(c));
            // Widths are in 1/256 of a character, with two characters to spare: 10 gives 12 * 256
            // = 3072. The cap of 255 keeps the product within 16 bits.
            u16(info, quint16(std::min(255, widths[size_t(c)] + 2) * 256));
            u16(info, XfGeneral);
            u16(info, 0);
            u16(info, 0);
            record(out, ColInfo, info);
        }
        QByteArray dimensions;
        u32(dimensions, 0);
        // One past the last row. A full sheet gives 65536, which needs the 32 bits.
        u32(dimensions, quint32(rowCount));
        u16(dimensions, 0);
        u16(dimensions, quint16(widths.size()));
        u16(dimensions, 0);
        record(out, Dimensions, dimensions);
        return out;
    }

    static QByteArray sheetEnd(bool first)
    {
        QByteArray out;
        QByteArray window;
        u16(window, first ? 0x06B6 : 0x00B6); // gridlines, headings; the first sheet selected
        u16(window, 0);
        u16(window, 0);
        u16(window, 0x40); // automatic grid colour
        u16(window, 0);
        u16(window, 0);
        u16(window, 0);
        u32(window, 0);
        record(out, Window2, window);
        record(out, Eof, {});
        return out;
    }

    // Writes the part in front of the sheets. positionOffsets receives, for each title, the place
    // in the result where that sheet's position has to be filled in later.
    QByteArray globals(const std::vector<QString> &titles, std::vector<int> &positionOffsets) const
    {
        QByteArray out;
        record(out, Bof, bof(0x0005));
        QByteArray codepage;
        u16(codepage, 1200); // UTF-16
        record(out, Codepage, codepage);
        QByteArray window;
        for (const quint16 v : {0, 0, 0x3A5C, 0x23BE, 0x0038, 0, 0, 1, 0x0258})
            u16(window, v);
        record(out, Window1, window);
        QByteArray dateMode;
        u16(dateMode, 0);
        record(out, DateMode, dateMode);
        for (int i = 0; i < 4; ++i)
            record(out, Font, font());
        // The numbers 164 and 165 are what the date formats below refer to.
        record(out, Format, formatRecord(164, QStringLiteral("mm/dd/yyyy")));
        record(out, Format, formatRecord(165, QStringLiteral("mm/dd/yyyy hh:mm:ss AM/PM")));
        // These must come first and number 15, or the positions in Xf no longer match.
        for (int i = 0; i < 15; ++i)
            record(out, XfRecord, xf(0, true));
        record(out, XfRecord, xf(0, false));   // 15 general
        record(out, XfRecord, xf(164, false)); // 16 date
        record(out, XfRecord, xf(165, false)); // 17 date and time
        record(out, XfRecord, xf(4, false));   // 18 money #,##0.00
        record(out, XfRecord, xf(2, false));   // 19 0.00
        QByteArray style;
        u16(style, 0x8000);
        u8(style, 0);
        u8(style, 0xFF);
        record(out, Style, style);
        for (const QString &title : titles) {
            QByteArray body;
            // The sheet's position is not known yet; writeXls() overwrites this zero.
            u32(body, 0);
            u8(body, 0); // visible
            u8(body, 0); // worksheet
            body += unicodeString(title, true);
            // Taken before the record is added: the position is the first field of the body,
            // behind the 4 bytes of type and length.
            positionOffsets.push_back(int(out.size()) + 4);
            record(out, BoundSheet, body);
        }
        out += strings.records();
        record(out, Eof, {});
        return out;
    }
};

} // namespace

XlsResult writeXls(const ReportRows &rows, const QString &path, const QString &sheetName,
                   const XlsProgress &progress)
{
    XlsResult result;
    const int columns = int(rows.fieldNames().size());
    if (columns > MaxColumns) {
        result.error =
            QCoreApplication::translate("bw::xlswriter", "An Excel sheet holds at most 256 fields; these rows have %1.").arg(columns);
        return result;
    }
    // The vectors start empty and are filled per column below; the string table, too, starts
    // without entries.
    BookWriter writer{rows, {}, {}, {}, 0, {}};
    writer.sinceProgress.start();
    for (int c = 0; c < columns; ++c) {
        writer.kinds.push_back(rows.fieldKind(c));
        writer.widths.push_back(0);
    }

    const int rowCount = rows.rowCount();
    // Rounds up, and gives a report without rows one sheet with only its heading. 65535 rows fit
    // on one sheet, 65536 need two.
    const int sheetCount = std::max(1, (rowCount + RowsPerSheet - 1) / RowsPerSheet);
    std::vector<QByteArray> cells(static_cast<size_t>(sheetCount));
    std::vector<QString> titles;
    int done = 0;
    for (int s = 0; s < sheetCount; ++s) {
        const int first = s * RowsPerSheet;
        const int last = std::min(rowCount, first + RowsPerSheet);
        // 14 bytes is the size of a text cell: 4 for the record's type and length, 6 for the place
        // and format, 4 for the string number. Number cells take 18, so the array may still grow.
        cells[size_t(s)].reserve(qsizetype(last - first + 1) * columns * 14);
        if (!writer.sheetCells(cells[size_t(s)], first, last, done, progress)) {
            result.cancelled = true;
            return result;
        }
        titles.push_back(sheetTitle(sheetName, s + 1));
    }

    // The loop reports only on certain rows, so the full count is told here, with a chance to
    // cancel before the workbook is put together.
    if (progress && !progress(rowCount, rowCount)) {
        result.cancelled = true;
        return result;
    }

    std::vector<int> positionOffsets;
    QByteArray book = writer.globals(titles, positionOffsets);
    for (int s = 0; s < sheetCount; ++s) {
        // The size of the book is where the next sheet's first record will begin, so this must
        // come before sheetStart() is appended. data() is fetched anew each time because appending
        // may move the bytes.
        qToLittleEndian(quint32(book.size()), book.data() + positionOffsets[size_t(s)]);
        const int first = s * RowsPerSheet;
        const int last = std::min(rowCount, first + RowsPerSheet);
        book += writer.sheetStart(last - first + 1);
        book += cells[size_t(s)];
        // Frees the cells just copied, so that a large report is not held twice until the end.
        cells[size_t(s)] = QByteArray();
        book += BookWriter::sheetEnd(s == 0);
    }

    const QByteArray file = compoundfile::build(QStringLiteral("Workbook"), std::move(book));
    // The last chance to cancel, as nothing has been written to the path yet.
    if (progress && !progress(rowCount, rowCount)) {
        result.cancelled = true;
        return result;
    }
    if (!writeFileCompletely(path, file, &result.error))
        return result;
    // The counts are filled in only for a file that was written.
    result.ok = true;
    result.cutCells = writer.cutCells;
    result.sheets = sheetCount;
    return result;
}

} // namespace bw::output
