/*
 * Converts single table fields between their stored bytes and QVariant, choosing the form by the
 * field's type and width. decode() turns damaged bytes into a null value plus a message, while
 * encode() returns no bytes at all when it refuses a value. Numeric text and currency pass through
 * parseFixed() and formatFixed() as whole counts of the smallest decimal unit, which avoids binary
 * fractions. Memo fields hold just a block number, so converting them also reads from or appends
 * to the memo file given by the caller. Nothing is remembered between calls.
 */
#include "dbfvalue.h"

#include "dbfcodepage.h"
#include "dbfmemofile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace bw::dbfvalue {

namespace {
constexpr int MsPerDay = 86400000;

// Lets an encoder record the reason and leave in one statement; the message is dropped when the
// caller passed no place for it.
std::optional<QByteArray> refuse(QString *problem, const QString &why)
{
    if (problem)
        *problem = why;
    return std::nullopt;
}

// The counterpart of refuse() for decoding: the field becomes an invalid QVariant, so the rest of
// the record can still be used.
QVariant damaged(QString *problem, const QString &why)
{
    if (problem)
        *problem = why;
    return QVariant();
}

// Pads on the left, "12.50" in width 8 getting three spaces. Longer text is not cut, so the width
// has to be checked separately.
QByteArray rightAligned(const QString &text, int width)
{
    return text.rightJustified(width).toLatin1();
}

QVariant decodeNumeric(const DbfField &f, const QByteArray &raw, QString *problem)
{
    const QString text = QString::fromLatin1(raw).trimmed();
    if (text.isEmpty() || text.startsWith(u'*'))
        return QVariant(); // blank, or an overflow mark left by the writer
    // Whole numbers come back as integers. Text such as "12.5" or a number beyond 64 bits fails
    // this conversion and goes on to the decimal parser.
    if (f.decimals == 0 && f.type == DbfField::Numeric) {
        bool ok = false;
        const qlonglong whole = text.toLongLong(&ok);
        if (ok)
            return whole;
    }
    // The scale comes from the text and not from the header, so parseFixed() has no digit to round
    // away: "3.14159" gives 5 places and 314159 units.
    const int places = text.contains(u'.') ? int(text.size() - text.indexOf(u'.') - 1) : 0;
    const std::optional<qint64> units = parseFixed(text, places);
    if (!units)
        return damaged(problem, QCoreApplication::translate("bw::dbfvalue", "The field %1 holds \"%2\", which is no number.")
                                    .arg(f.name, text));
    return formatFixed(*units, qMax(places, f.decimals));
}

// Finds the memo's block number, then reads and decodes its text. The width tells the form of the
// pointer: four bytes are a little-endian number, any other width is digits.
QVariant decodeMemo(const DbfField &f, const QByteArray &raw, const dbfcodepage::Decoder &decoder, DbfMemoFile *memo,
                    QString *problem)
{
    quint32 block = 0;
    if (f.length == 4) {
        block = qFromLittleEndian<quint32>(raw.constData());
    } else {
        const QString digits = QString::fromLatin1(raw).trimmed();
        // A blank pointer is valid and leaves the block at 0; only text that is present has to
        // parse.
        bool ok = digits.isEmpty();
        if (!ok)
            block = digits.toUInt(&ok);
        if (!ok)
            return damaged(problem, QCoreApplication::translate("bw::dbfvalue", "The memo pointer of %1 is damaged.").arg(f.name));
    }
    // Block 0 means "no memo". It is tested before the memo file, so records without memo text
    // read without complaint even when that file is missing.
    if (block == 0)
        return QString();
    if (!memo || !memo->isOpen())
        return damaged(problem, QCoreApplication::translate("bw::dbfvalue", "The memo file of the table is missing; %1 reads as "
                                               "empty.").arg(f.name));
    const std::optional<QByteArray> bytes = memo->read(block);
    if (!bytes)
        return damaged(problem, QCoreApplication::translate("bw::dbfvalue", "%1: %2").arg(f.name, memo->errorString()));
    return decoder(*bytes);
}

// Turns a value into a count of units of 10^-decimals, so 12.5 with 4 decimals becomes 125000.
// Returns nothing, with a message, when the value is no number or is too large for 64 bits.
std::optional<qint64> unitsOf(const DbfField &f, const QVariant &value, int decimals,
                              QString *problem)
{
    std::optional<qint64> units;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Two extra decimals are printed so that parseFixed() does the rounding on decimal digits.
        // 1.005 is stored slightly below its value; with 2 decimals it prints as "1.0050" and
        // rounds to 101 units, where printing 2 places directly would give "1.00". Infinity and
        // NaN leave `units` empty.
        if (std::isfinite(d))
            units = parseFixed(QString::number(d, 'f', decimals + 2), decimals);
        break;
    }
    // Handled apart because a bool converts to the text "true" or "false", which parseFixed()
    // refuses.
    case QMetaType::Bool:
        units = parseFixed(value.toBool() ? QStringLiteral("1") : QStringLiteral("0"), decimals);
        break;
    default:
        units = parseFixed(value.toString(), decimals);
    }
    if (!units && problem)
        *problem = QCoreApplication::translate("bw::dbfvalue", "The value \"%1\" is no number for the field %2.")
                       .arg(value.toString(), f.name);
    return units;
}

// Null and blank text become spaces, which decodeNumeric() reads back as null, so "no value" stays
// distinct from zero.
std::optional<QByteArray> encodeNumeric(const DbfField &f, const QVariant &value, QString *problem)
{
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
        return QByteArray(f.length, ' ');
    const std::optional<qint64> units = unitsOf(f, value, f.decimals, problem);
    if (!units)
        return std::nullopt;
    const QString text = formatFixed(*units, f.decimals);
    // Sign and point take up width too: -12.5 with 2 decimals becomes "-12.50", six characters,
    // and is refused by a field of five rather than cut to another number.
    if (text.size() > f.length)
        return refuse(problem, QCoreApplication::translate("bw::dbfvalue", "The number %1 does not fit the field %2 (%3 digits).")
                                   .arg(text, f.name)
                                   .arg(f.length));
    return rightAligned(text, f.length);
}

// A plain date becomes the start of that day and text is read as ISO, with or without
// milliseconds. What cannot be read gives an invalid value, which the encoder stores as blank.
QDateTime dateTimeOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    if (value.typeId() == QMetaType::QString)
        return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return value.toDateTime();
}
} // namespace

// Reads plain decimal text into value times 10^decimals, rounding digits beyond that. "-12.345"
// with 2 decimals collects 1234, meets the digit 5, rounds to 1235 and returns -1235. Returns
// nothing for malformed text and on overflow.
std::optional<qint64> parseFixed(const QString &input, int decimals)
{
    const QString text = input.trimmed();
    // 10^18 is the largest power of ten that fits in a qint64, hence the limit of 18 decimals.
    if (text.isEmpty() || decimals < 0 || decimals > 18)
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text.at(0) == u'-' || text.at(0) == u'+') {
        negative = text.at(0) == u'-';
        ++i;
    }
    qint64 units = 0;
    // Appends one decimal digit and returns false on overflow, so a number too large is refused
    // instead of wrapping round.
    const auto push = [&units](int digit) {
        return !__builtin_mul_overflow(units, 10, &units) && !__builtin_add_overflow(units, digit, &units);
    };
    int seenDecimals = 0;
    bool point = false;
    bool digits = false;
    int roundDigit = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A second point does not match here and is refused by the digit test below, as are
        // exponents, group separators and inner spaces.
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c.unicode() < '0' || c.unicode() > '9')
            return std::nullopt;
        digits = true;
        const int d = c.unicode() - '0';
        // Digits past the wanted places are still checked but not stored. The first of them alone
        // decides the rounding, so "0.149" with 1 decimal gives 1.
        if (point && seenDecimals >= decimals) {
            if (seenDecimals == decimals)
                roundDigit = d;
            ++seenDecimals;
            continue;
        }
        if (!push(d))
            return std::nullopt;
        if (point)
            ++seenDecimals;
    }
    // Catches input such as "-" or ".", which passes the loop without holding a number.
    if (!digits)
        return std::nullopt;
    // Fills up missing places: "7.5" with 4 decimals has 75 after one place and gets three zeros,
    // making 75000.
    for (int k = seenDecimals; k < decimals; ++k) {
        if (!push(0))
            return std::nullopt;
    }
    // Half away from zero: the magnitude is rounded, the sign applied after.
    if (roundDigit >= 5 && __builtin_add_overflow(units, 1, &units))
        return std::nullopt;
    return negative ? -units : units;
}

// The reverse of parseFixed() for the same number of decimals: 1235 with 2 decimals becomes
// "12.35".
QString formatFixed(qint64 units, int decimals)
{
    const bool negative = units < 0;
    // Digits of the magnitude, built from the unsigned value so that the
    // smallest qint64 is formatted as well.
    quint64 magnitude = negative ? quint64(0) - quint64(units) : quint64(units);
    QString digits = QString::number(magnitude);
    if (decimals > 0) {
        // Zeros are added until one digit stands before the point: -5 with 2 decimals goes from
        // "5" to "005", then "0.05", then "-0.05".
        if (digits.size() <= decimals)
            digits = QString(decimals - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - decimals, u'.');
    }
    return negative ? u'-' + digits : digits;
}

// `bytes` must point to at least f.length readable bytes. A type of fixed binary width leaves the
// switch when the header gives it another width, which ends in the message at the bottom.
QVariant decode(const DbfField &f, const char *bytes, const dbfcodepage::Decoder &decoder, DbfMemoFile *memo,
                QString *problem)
{
    // Wraps the caller's bytes without copying, so `raw` must not outlive them.
    const QByteArray raw = QByteArray::fromRawData(bytes, f.length);
    switch (f.type) {
    case DbfField::Text: {
        QByteArrayView text = raw;
        // Drops padding at the end only; leading spaces belong to the text.
        while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\0'))
            text.chop(1);
        return decoder(text);
    }
    case DbfField::Numeric:
    case DbfField::Float:
        return decodeNumeric(f, raw, problem);
    case DbfField::Integer:
        if (f.length != 4)
            break;
        return qlonglong(qFromLittleEndian<qint32>(bytes));
    case DbfField::Logical:
        // Whatever is not a clear yes reads as false, including the blank that encode() writes for
        // null.
        switch (raw.at(0)) {
        case 'T': case 't': case 'Y': case 'y':
            return true;
        default:
            return false;
        }
    case DbfField::Date: {
        // Eight digits, the usual form, are read without the general date parser.
        const QByteArray digits = raw.trimmed();
        if (digits.size() == 8 && std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; })) {
            const auto number = [&digits](int from, int count) {
                int n = 0;
                for (int i = from; i < from + count; ++i)
                    n = n * 10 + (digits.at(i) - '0');
                return n;
            };
            // All zeros is a blank date and not a damaged one, so it gives a null date without a
            // message.
            if (digits == "00000000")
                return QDate();
            const QDate date(number(0, 4), number(4, 2), number(6, 2));
            // Digits that form no real date, such as "20240230", fall through to the parser below,
            // which reports them.
            if (date.isValid())
                return date;
        }
        const QString text = QString::fromLatin1(raw).trimmed();
        if (text.isEmpty() || text == QLatin1String("00000000"))
            return QDate();
        const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        if (!date.isValid())
            return damaged(problem, QCoreApplication::translate("bw::dbfvalue", "The date field %1 holds \"%2\".").arg(f.name, text));
        return date;
    }
    case DbfField::DateTime: {
        if (f.length != 8)
            break;
        // The first four bytes are the Julian day number and the next four the milliseconds since
        // midnight: 2451545 and 43200000 give 1 January 2000, 12:00.
        const qint32 day = qFromLittleEndian<qint32>(bytes);
        const qint32 ms = qFromLittleEndian<qint32>(bytes + 4);
        // Both zero is the blank form that new records and encode() use, so it is kept apart from
        // damage.
        if (day == 0 && ms == 0)
            return QDateTime();
        // The time has to be below a full day; 86400000 itself is already out of range.
        if (day <= 0 || ms < 0 || ms >= MsPerDay)
            return damaged(problem, QCoreApplication::translate("bw::dbfvalue", "The date-time field %1 is damaged.").arg(f.name));
        return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(ms));
    }
    case DbfField::Currency:
        if (f.length != 8)
            break;
        // The stored integer counts ten-thousandths, so 125000 becomes "12.5000". It is returned
        // as text because a double could not hold every such amount exactly.
        return formatFixed(qFromLittleEndian<qint64>(bytes), 4);
    case DbfField::Double:
        if (f.length != 8)
            break;
        return qFromLittleEndian<double>(bytes);
    case DbfField::Memo:
        return decodeMemo(f, raw, decoder, memo, problem);
    default:
        return QByteArray(bytes, f.length); // a type this program does not read keeps its bytes
    }
    return damaged(problem, QCoreApplication::translate("bw::dbfvalue", "The field %1 has a width its type cannot have.").arg(f.name));
}

namespace {
// Produces the bytes in the type's own width, which need not be the width in the header; encode()
// compares the two afterwards.
std::optional<QByteArray> encodeAnyWidth(const DbfField &f, const QVariant &value, quint8 codePage,
                                         DbfMemoFile *memo, QString *problem)
{
    switch (f.type) {
    case DbfField::Text: {
        // The cut comes after encoding because the field's width counts bytes. Shorter text is
        // filled with spaces, which decode() strips again.
        QByteArray text = dbfcodepage::encode(value.toString(), codePage).left(f.length);
        return text.leftJustified(f.length, ' ');
    }
    case DbfField::Numeric:
    case DbfField::Float:
        return encodeNumeric(f, value, problem);
    case DbfField::Integer: {
        // The binary form has no blank, so null is stored as 0. With 0 decimals unitsOf() rounds
        // half away from zero, turning 2.5 into 3.
        const std::optional<qint64> whole =
            value.isNull() ? std::optional<qint64>(0) : unitsOf(f, value, 0, problem);
        if (!whole)
            return std::nullopt;
        // Has to come before the cast to 32 bits, which would otherwise store a different number.
        if (*whole < std::numeric_limits<qint32>::min() || *whole > std::numeric_limits<qint32>::max())
            return refuse(problem, QCoreApplication::translate("bw::dbfvalue", "The number %1 does not fit the integer field %2.")
                                       .arg(*whole)
                                       .arg(f.name));
        QByteArray out(4, '\0');
        qToLittleEndian<qint32>(qint32(*whole), out.data());
        return out;
    }
    case DbfField::Logical:
        if (value.isNull())
            return QByteArray(1, ' ');
        return QByteArray(1, value.toBool() ? 'T' : 'F');
    case DbfField::Date: {
        const QDate date = value.typeId() == QMetaType::QString
            ? QDate::fromString(value.toString(), Qt::ISODate)
            : value.toDate();
        // An invalid or null date is stored as eight spaces, which decode() reads back as a null
        // date.
        return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")).toLatin1()
                              : QByteArray(8, ' ');
    }
    case DbfField::DateTime: {
        // An invalid stamp leaves the zeros in place, the blank form that decode() recognises.
        QByteArray out(8, '\0');
        const QDateTime stamp = dateTimeOf(value);
        if (stamp.isValid()) {
            qToLittleEndian<qint32>(qint32(stamp.date().toJulianDay()), out.data());
            qToLittleEndian<qint32>(stamp.time().msecsSinceStartOfDay(), out.data() + 4);
        }
        return out;
    }
    case DbfField::Currency: {
        // Four decimals match the ten-thousandths that decode() assumes.
        const std::optional<qint64> units =
            value.isNull() ? std::optional<qint64>(0) : unitsOf(f, value, 4, problem);
        if (!units)
            return std::nullopt;
        QByteArray out(8, '\0');
        qToLittleEndian<qint64>(*units, out.data());
        return out;
    }
    case DbfField::Double: {
        QByteArray out(8, '\0');
        qToLittleEndian<double>(value.toDouble(), out.data());
        return out;
    }
    case DbfField::Memo: {
        // Empty text takes no space in the memo file and is stored as block 0.
        const QString text = value.toString();
        quint32 block = 0;
        if (!text.isEmpty()) {
            if (!memo || !memo->isOpen())
                return refuse(problem, QCoreApplication::translate("bw::dbfvalue", "The memo file of the table is not open."));
            // Each call appends a new memo, and the field then points to that one. Block 0 cannot
            // be a real memo, since the file's header lies there, so it serves as the sign of
            // failure.
            block = memo->write(dbfcodepage::encode(text, codePage));
            if (block == 0)
                return refuse(problem, memo->errorString());
        }
        if (f.length == 4) {
            QByteArray out(4, '\0');
            qToLittleEndian<quint32>(block, out.data());
            return out;
        }
        // Wider pointers are digits aligned to the right, and "no memo" is all spaces, matching
        // what decodeMemo() accepts as blank.
        return block ? rightAligned(QString::number(block), f.length) : QByteArray(f.length, ' ');
    }
    default:
        // Such fields can be read as raw bytes, but no rule for producing those bytes is known
        // here.
        return refuse(problem, QCoreApplication::translate("bw::dbfvalue", "The field %1 has a type this program cannot write.")
                                   .arg(f.name));
    }
}
} // namespace

// Returns exactly f.length bytes or nothing, which callers rely on when copying into a record. A
// textual memo pointer needs ten characters because the largest 32-bit block number, 4294967295,
// has ten digits.
std::optional<QByteArray> encode(const DbfField &f, const QVariant &value, quint8 codePage,
                                 DbfMemoFile *memo, QString *problem)
{
    // A damaged or foreign header can give a fixed-width type another width;
    // writing such a field would spill into its neighbours. The memo is
    // checked before anything is written to the memo file.
    if (f.type == DbfField::Memo && f.length != 4 && f.length < 10)
        return refuse(problem, QCoreApplication::translate("bw::dbfvalue", "The field %1 has a width its type cannot have.").arg(f.name));
    std::optional<QByteArray> bytes = encodeAnyWidth(f, value, codePage, memo, problem);
    // Catches a type whose natural width differs from the header's, such as a date of 8 bytes in a
    // field declared 10 wide.
    if (bytes && bytes->size() != f.length)
        return refuse(problem, QCoreApplication::translate("bw::dbfvalue", "The field %1 has a width its type cannot have.").arg(f.name));
    return bytes;
}

} // namespace bw::dbfvalue
