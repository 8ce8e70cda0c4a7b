/*
 * Builds an Excel 5.0 workbook in memory from report rows and saves it as one stream of a compound
 * file. writeBiff5 lets SheetWriter make the byte block of each sheet, then writes the workbook
 * globals with one entry per sheet, whose position stays zero until the blocks are appended and
 * the real offsets are known. Records frames the pieces as type, length and body. Cells name their
 * format by number, so the order in which the globals add the formats must agree with the Xf
 * constants.
 */
#include "output/writers/biff5writer.h"

#include "output/engine/fieldformat.h"
#include "output/engine/reportrows.h"
#include "output/writers/compoundfile.h"
#include "output/writers/cp1252.h"

#include <QDate>
#include <QDateTime>
#include <QSaveFile>
#include <QtEndian>

#include <vector>

namespace bw::output {

namespace {

constexpr int MaxColumns = 256;
// With the heading this makes 16,384 rows, the most a BIFF5 sheet can hold.
constexpr int RowsPerSheet = 16383; // under the heading row
constexpr int MaxText = 255;

// Positions of the cell formats among the 0x00E0 records of writeBiff5: fifteen style records take
// 0 to 14, so the first cell format is 15. Adding, dropping or moving one there shifts these
// numbers.
enum Xf : quint16 { XfGeneral = 15, XfDate = 16, XfDateTime = 17, XfMoney = 18, XfDecimal = 19 };

class Records {
public:
    // Puts four bytes, type and length, in front of the body. The length field has 16 bits, so a
    // body must stay below 65,536 bytes; the longest label has 8 + 255 = 263.
    void add(quint16 type, const QByteArray &body)
    {
        u16(m_out, type);
        u16(m_out, quint16(body.size()));
        m_out += body;
    }
    QByteArray &bytes() { return m_out; }

    static void u16(QByteArray &out, quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    }
    static void u32(QByteArray &out, quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }
    static void f64(QByteArray &out, double v)
    {
        char b[8];
        qToLittleEndian(v, b);
        out.append(b, 8);
    }
    static QByteArray cell(int row, int col, quint16 xf)
    {
        QByteArray body;
        u16(body, quint16(row));
        u16(body, quint16(col));
        u16(body, xf);
        return body;
    }

private:
    QByteArray m_out;
};

QByteArray bof(quint16 kind)
{
    QByteArray body;
    Records::u16(body, 0x0500);
    Records::u16(body, kind);
    Records::u16(body, 0x0DBB);
    Records::u16(body, 0x07CC);
    return body;
}

// The length goes into a single byte, hence the cut at 255, made after the conversion so that it
// counts bytes.
QByteArray shortText(const QString &text)
{
    const QByteArray bytes = toCp1252(text).left(255);
    return char(bytes.size()) + bytes;
}

QByteArray font()
{
    QByteArray body;
    Records::u16(body, 200);    // 10 points
    Records::u16(body, 0);      // attributes
    Records::u16(body, 0x7FFF); // automatic colour
    Records::u16(body, 400);    // normal weight
    Records::u16(body, 0);      // escapement
    body += char(0);            // underline
    body += char(2);            // family: swiss
    body += char(0);            // character set
    body += char(0);
    body += shortText(QStringLiteral("Arial"));
    return body;
}

QByteArray formatRecord(quint16 index, const QString &code)
{
    QByteArray body;
    Records::u16(body, index);
    body += shortText(code);
    return body;
}

// formatIndex names either a code added by formatRecord, as 164 and 165, or one built into Excel,
// as 0, 2 and 4, which needs no record.
QByteArray xf(quint16 formatIndex, bool style)
{
    QByteArray body;
    Records::u16(body, 0);
    Records::u16(body, formatIndex);
    Records::u16(body, style ? 0xFFF5 : 0x0001);
    body += char(0x20);                       // bottom aligned
    body += char(style ? 0x00 : char(0xF8)); // used attributes of a cell format
    Records::u32(body, 0x000020C0);           // automatic pattern colours
    Records::u32(body, 0);                    // no borders
    return body;
}

// Makes a name Excel accepts, at most 31 characters long. Sheets after the first get their number,
// and the name gives way to it: for sheet 2 the suffix " (2)" takes 4 characters, so at most 27 of
// the name remain.
QString sheetTitle(const QString &name, int number)
{
    QString title = name;
    for (const QChar bad : QStringLiteral("[]:*?/\\"))
        title.replace(bad, QLatin1Char('_'));
    title = title.trimmed();
    if (title.isEmpty())
        title = QStringLiteral("Sheet");
    if (number > 1) {
        const QString suffix = QStringLiteral(" (%1)").arg(number);
        title = title.left(31 - suffix.size()) + suffix;
    }
    return title.left(31);
}

// Excel counts a 29 February 1900 that never was; starting from 30 December 1899 makes up for it
// from 1 March 1900 on, which gives 61.
double serialDate(const QDate &date)
{
    return double(QDate(1899, 12, 30).daysTo(date));
}

// The time becomes a fraction of the day: 18:00 is 64,800,000 of 86,400,000 milliseconds, or 0.75.
double serialDateTime(const QDateTime &dateTime)
{
    const QTime time = dateTime.time();
    return serialDate(dateTime.date()) + time.msecsSinceStartOfDay() / 86400000.0;
}

// Holds references only, so the rows, the kinds and the counter must outlive it. The counter lies
// in the result, so cuts add up over all sheets.
struct SheetWriter {
    const ReportRows &rows;
    const std::vector<FieldKind> &kinds;
    int &cutCells;

    // Limits text by its converted bytes. Headings pass through here too, so a cut field name also
    // counts in cutCells.
    void label(Records &out, int row, int col, const QString &text) const
    {
        QByteArray bytes = toCp1252(text);
        if (bytes.size() > MaxText) {
            bytes.truncate(MaxText);
            ++cutCells;
        }
        QByteArray body = Records::cell(row, col, XfGeneral);
        Records::u16(body, quint16(bytes.size()));
        out.add(0x0204, body + bytes);
    }

    void number(Records &out, int row, int col, quint16 xf, double value) const
    {
        QByteArray body = Records::cell(row, col, xf);
        Records::f64(body, value);
        out.add(0x0203, body);
    }

    // A null writes no cell at all. Cases that break instead of returning end at the label below:
    // plain text, and numeric fields whose value does not convert, which are shown as text.
    void value(Records &out, int row, int col, const QVariant &value) const
    {
        if (value.isNull())
            return;
        switch (kinds[col]) {
        case FieldKind::Date: {
            const QDate date = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date()
                                                                              : value.toDate();
            if (date.isValid())
                number(out, row, col, XfDate, serialDate(date));
            else if (!value.toString().isEmpty())
                label(out, row, col, value.toString());
            return;
        }
        case FieldKind::DateTime: {
            const QDateTime dateTime = value.toDateTime();
            if (dateTime.isValid())
                number(out, row, col, XfDateTime, serialDateTime(dateTime));
            return;
        }
        case FieldKind::Logical: {
            QByteArray body = Records::cell(row, col, XfGeneral);
            body += char(value.toBool() ? 1 : 0);
            body += char(0);
            out.add(0x0205, body);
            return;
        }
        case FieldKind::Integer:
        case FieldKind::Number:
        case FieldKind::Money: {
            bool ok = false;
            const double d = format::toDouble(value, &ok);
            if (ok) {
                const quint16 style = kinds[col] == FieldKind::Money ? XfMoney
                                      : kinds[col] == FieldKind::Number ? XfDecimal
                                                                        : XfGeneral;
                number(out, row, col, style, d);
                return;
            }
            break;
        }
        case FieldKind::Text:
            break;
        }
        label(out, row, col, format::value(value, kinds[col]));
    }

    // Builds the block for the rows from firstRow up to but not including lastRow. With no rows
    // both are 0 and only the heading is written.
    QByteArray sheet(int firstRow, int lastRow) const
    {
        const QStringList fields = rows.fieldNames();
        const int columns = int(fields.size());
        Records out;
        out.add(0x0809, bof(0x0010));
        QByteArray dimensions;
        Records::u16(dimensions, 0);
        Records::u16(dimensions, quint16(lastRow - firstRow + 1));
        Records::u16(dimensions, 0);
        Records::u16(dimensions, quint16(columns));
        Records::u16(dimensions, 0);
        out.add(0x0200, dimensions);
        for (int c = 0; c < columns; ++c)
            label(out, 0, c, fields.at(c));
        for (int r = firstRow; r < lastRow; ++r)
            for (int c = 0; c < columns; ++c)
                value(out, r - firstRow + 1, c, rows.value(r, c));
        QByteArray window;
        Records::u16(window, 0x00B6);
        Records::u16(window, 0);
        Records::u16(window, 0);
        Records::u32(window, 0x40);
        out.add(0x023E, window);
        out.add(0x000A, {});
        return out.bytes();
    }
};

} // namespace

Biff5Result writeBiff5(const ReportRows &rows, const QString &path, const QString &sheetName)
{
    Biff5Result result;
    const int columns = int(rows.fieldNames().size());
    if (columns > MaxColumns) {
        result.error = QStringLiteral("An Excel 5.0 sheet holds at most 256 fields; these rows have %1.")
                           .arg(columns);
        return result;
    }
    std::vector<FieldKind> kinds;
    for (int c = 0; c < columns; ++c)
        kinds.push_back(rows.fieldKind(c));

    const int rowCount = rows.rowCount();
    // Rounds up: 20,000 rows give 36,382 / 16,383 = 2 sheets. No rows still give one, which
    // carries the headings.
    const int sheetCount = qMax(1, (rowCount + RowsPerSheet - 1) / RowsPerSheet);
    SheetWriter writer{rows, kinds, result.cutCells};
    std::vector<QByteArray> sheets;
    for (int s = 0; s < sheetCount; ++s)
        sheets.push_back(writer.sheet(s * RowsPerSheet, qMin(rowCount, (s + 1) * RowsPerSheet)));

    Records globals;
    globals.add(0x0809, bof(0x0005));
    QByteArray codepage;
    Records::u16(codepage, 1252);
    globals.add(0x0042, codepage);
    QByteArray window;
    for (const quint16 v : {0, 0, 0x3A5C, 0x23BE, 0x0038, 0, 0, 1, 0x0258})
        Records::u16(window, v);
    globals.add(0x003D, window);
    QByteArray dateMode;
    Records::u16(dateMode, 0);
    globals.add(0x0022, dateMode);
    for (int i = 0; i < 4; ++i)
        globals.add(0x0031, font());
    globals.add(0x041E, formatRecord(164, QStringLiteral("mm/dd/yyyy")));
    globals.add(0x041E, formatRecord(165, QStringLiteral("mm/dd/yyyy hh:mm:ss AM/PM")));
    for (int i = 0; i < 15; ++i)
        globals.add(0x00E0, xf(0, true));
    globals.add(0x00E0, xf(0, false));   // 15 general
    globals.add(0x00E0, xf(164, false)); // 16 date
    globals.add(0x00E0, xf(165, false)); // 17 date and time
    globals.add(0x00E0, xf(4, false));   // 18 money #,##0.00
    globals.add(0x00E0, xf(2, false));   // 19 0.00
    QByteArray style;
    Records::u16(style, 0x8000);
    style += char(0);
    style += char(char(0xFF));
    globals.add(0x0293, style);

    std::vector<int> positionOffsets;
    for (int s = 0; s < sheetCount; ++s) {
        QByteArray body;
        Records::u32(body, 0);
        body += char(0);
        body += char(0);
        body += shortText(sheetTitle(sheetName, s + 1));
        // Taken before the record is added: the field starts behind the four bytes of type and
        // length, so with 600 bytes written so far it lies at 604.
        positionOffsets.push_back(int(globals.bytes().size()) + 4);
        globals.add(0x0085, body);
    }
    globals.add(0x000A, {});

    QByteArray book = globals.bytes();
    for (int s = 0; s < sheetCount; ++s) {
        // The book's size is the offset at which sheet s will begin, so this must come before the
        // append. With globals of 700 bytes and a first sheet of 5,000, the fields get 700 and
        // 5,700.
        qToLittleEndian(quint32(book.size()), book.data() + positionOffsets[s]);
        book += sheets[s];
    }

    // QSaveFile replaces the target only on commit, so a failure before that leaves an existing
    // file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(compoundfile::build(QStringLiteral("Book"), book)) < 0
        || !file.commit()) {
        result.error = QStringLiteral("%1 could not be written: %2").arg(path, file.errorString());
        return result;
    }
    result.ok = true;
    result.sheets = sheetCount;
    return result;
}

} // namespace bw::output
