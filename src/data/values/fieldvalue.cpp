/*
 * Brings values of many types into one canonical form per field type, and reads, writes, compares
 * and displays them. normalize() is the centre: it hands text to the parsers here and reports a
 * failure through a flag; fits() expects its result, and tooLarge() and refusal() build on both.
 * Stored ISO texts take a quicker way through templates that serve UTF-16 and Latin-1 alike.
 * Date-times can also travel as stamps, single numbers with kNoStamp for the empty one. Time zones
 * are dropped and not converted: the clock reading is kept.
 */
#include "fieldvalue.h"

#include "decimal.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace bw::fieldvalue {

namespace {
// Cuts white space of any kind, tabs and line ends included, but only at the end. A text with
// nothing to cut is returned as it is and shares its data.
QString rtrimmed(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return end == text.size() ? text : text.left(end);
}

Decimal toDecimal(const QVariant &value, int decimals, bool *ok)
{
    *ok = true;
    // A missing value is a 0 that counts as success, given at the field's own scale.
    if (!value.isValid() || value.isNull())
        return Decimal(0, decimals);
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        // Rounding to more decimals can itself overflow, so the check comes after it.
        const Decimal d = value.value<Decimal>().rounded(decimals);
        *ok = !d.overflowed();
        return *ok ? d : Decimal(0, decimals);
    }
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return Decimal::fromInt(value.toLongLong()).rounded(decimals);
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d)) {
            *ok = false;
            return Decimal(0, decimals);
        }
        // Through the decimal text, so that 0.1 stays 0.1.
        const auto parsed = Decimal::parse(QString::number(d, 'f', Decimal::MaxScale));
        const Decimal result = parsed ? parsed->rounded(decimals) : Decimal::overflow();
        *ok = !result.overflowed();
        return *ok ? result : Decimal(0, decimals);
    }
    default: {
        const auto parsed = Decimal::parse(value.toString());
        const Decimal result = parsed ? parsed->rounded(decimals) : Decimal::overflow();
        *ok = !result.overflowed();
        return *ok ? result : Decimal(0, decimals);
    }
    }
}
// Digits of `text` from `at`, `count` of them; -1 when one is not a digit.
// `View` is QStringView or, for values read straight from storage,
// QLatin1StringView.
template<typename View>
int digits(View text, qsizetype at, int count)
{
    // The length is not checked here: the caller makes sure that at + count lies within the text.
    int n = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// "yyyy-MM-dd" at the start of `text`, read without the general parser:
// tables hold thousands of them.
template<typename View>
QDate isoDatePrefix(View text)
{
    // The length is tested first, so that text[4] and text[7] exist when they are read. Whatever
    // follows the tenth character is ignored; callers that need an exact form check the length
    // themselves. 2023-02-30 passes the digits but gives an invalid date.
    if (text.size() < 10 || text[4].unicode() != u'-' || text[7].unicode() != u'-')
        return QDate();
    const int y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

void writeNumber(char *out, int n, int width)
{
    // Fills from the right: 7 at width 2 writes '7' and then '0' before it. Digits beyond the
    // width are lost, and no closing zero is written.
    for (int i = width - 1; i >= 0; --i, n /= 10)
        out[i] = char('0' + n % 10);
}

// A stamp is the Julian day times this plus the milliseconds since midnight: 2000-01-01 00:00:01
// is 2451545 * 86400000 + 1000 = 211813488001000. A later clock reading thus has a larger stamp.
constexpr qint64 kMsPerDay = 86400000;

// "yyyy-MM-dd" of a year 1-9999, with "THH:mm:ss" when `msOfDay` is not
// negative, into `out`; its length.
qsizetype writeIso(char *out, const QDate &date, int msOfDay)
{
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    writeNumber(out, y, 4);
    out[4] = '-';
    writeNumber(out + 5, m, 2);
    out[7] = '-';
    writeNumber(out + 8, d, 2);
    if (msOfDay < 0)
        return 10;
    // Parts of a second are dropped. 3725000 ms are 3725 s: 3725 / 3600 = 1, 62 % 60 = 2 and 3725
    // % 60 = 5, written as 01:02:05.
    const int seconds = msOfDay / 1000;
    out[10] = 'T';
    writeNumber(out + 11, seconds / 3600, 2);
    out[13] = ':';
    writeNumber(out + 14, seconds / 60 % 60, 2);
    out[16] = ':';
    writeNumber(out + 17, seconds % 60, 2);
    return 19;
}

QString isoText(const QDate &date, const QTime *time)
{
    // Holds the longer form exactly, without a closing zero, so the length from writeIso() has to
    // go along.
    char out[19];
    return QString::fromLatin1(out, writeIso(out, date, time ? time->msecsSinceStartOfDay() : -1));
}

// Whether the Julian day falls in the years 1-9999, the ones written as four digits.
bool inIsoYears(qint64 day)
{
    static const qint64 first = QDate(1, 1, 1).toJulianDay(), last = QDate(9999, 12, 31).toJulianDay();
    return day >= first && day <= last;
}
} // namespace

QString isoDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    // writeIso() has room for four digits of the year; other years go through Qt's own formatter.
    if (date.year() < 1 || date.year() > 9999)
        return date.toString(Qt::ISODate);
    return isoText(date, nullptr);
}

QString isoDateTime(const QDateTime &stamp)
{
    if (!stamp.isValid())
        return QString();
    const QDate date = stamp.date();
    if (date.year() < 1 || date.year() > 9999)
        return stamp.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const QTime time = stamp.time();
    return isoText(date, &time);
}

// Writes ten characters without a closing zero. The empty date 0 and years outside 1-9999 give
// false and leave `out` untouched, so the caller has to deal with them.
bool isoOfJulian(qint64 day, char *out)
{
    if (day == 0 || !inIsoYears(day))
        return false;
    writeIso(out, QDate::fromJulianDay(day), -1);
    return true;
}

bool isoOfStamp(qint64 stamp, char *out)
{
    // Division cuts toward zero, so a stamp below zero with a part of a day left over would name
    // the wrong day; its negative remainder gives it away. `out` needs room for 19 characters.
    if (stamp == kNoStamp || stamp % kMsPerDay < 0 || !inIsoYears(stamp / kMsPerDay))
        return false;
    writeIso(out, QDate::fromJulianDay(stamp / kMsPerDay), int(stamp % kMsPerDay));
    return true;
}

namespace {

// Date and time of the stored form "yyyy-MM-ddTHH:mm:ss" (or a blank for T).
template<typename View>
bool isoParts(View text, QDate *date, QTime *time)
{
    // With the length settled first, the fixed positions below can be read freely. The dashes of
    // the date are left to isoDatePrefix().
    if (text.size() != 19 || (text[10].unicode() != u'T' && text[10].unicode() != u' ')
        || text[13].unicode() != u':' || text[16].unicode() != u':')
        return false;
    *date = isoDatePrefix(text);
    // A character that is no digit gives -1 and so an invalid time; QTime refuses 24:00:00 too.
    const int h = digits(text, 11, 2), m = digits(text, 14, 2), s = digits(text, 17, 2);
    *time = h < 0 || m < 0 || s < 0 ? QTime() : QTime(h, m, s);
    return date->isValid() && time->isValid();
}

// Goes from text to stamp without building a QDateTime. `*stamp` is written only on success.
template<typename View>
bool stampOfIsoText(View text, qint64 *stamp)
{
    QDate date;
    QTime time;
    if (!isoParts(text, &date, &time))
        return false;
    *stamp = date.toJulianDay() * kMsPerDay + time.msecsSinceStartOfDay();
    return true;
}
} // namespace

qint64 stampOf(const QDateTime &stamp)
{
    // Takes the date and clock reading the value shows in its own zone, without converting them.
    return stamp.isValid() ? stampOf(stamp.date(), stamp.time()) : kNoStamp;
}

qint64 stampOf(const QDate &date, const QTime &time)
{
    return date.toJulianDay() * kMsPerDay + time.msecsSinceStartOfDay();
}

QDateTime dateTimeOfStamp(qint64 stamp)
{
    if (stamp == kNoStamp)
        return QDateTime();
    // Undoes stampOf(). The result is a local time, so the stamp of a UTC value comes back with
    // the same clock reading as local time.
    return QDateTime(QDate::fromJulianDay(stamp / kMsPerDay), QTime::fromMSecsSinceStartOfDay(int(stamp % kMsPerDay)));
}

bool stampOfIso(QStringView text, qint64 *stamp) { return stampOfIsoText(text, stamp); }
bool stampOfIso(QLatin1StringView text, qint64 *stamp) { return stampOfIsoText(text, stamp); }

bool julianOfIso(QLatin1StringView text, qint64 *day)
{
    // isoDatePrefix() would accept a longer text, so the exact length is checked here.
    if (text.size() != 10)
        return false;
    const QDate date = isoDatePrefix(text);
    if (!date.isValid())
        return false;
    *day = date.toJulianDay();
    return true;
}

QDate parseDate(const QString &input, bool *ok)
{
    const QString text = input.trimmed();
    *ok = true;
    // A date mask without digits, "/  /" once trimmed, is an empty date and no failure.
    if (text.isEmpty() || text == QLatin1String("/  /") || text == QLatin1String("  /  /"))
        return QDate();
    if (text.size() == 10) {
        const QDate iso = isoDatePrefix(QStringView(text));
        if (iso.isValid())
            return iso;
    }
    // Tried in this order, with the month before the day: "03/04/2024" is March 4. Only the first
    // ten characters count, so "2024-01-15T08:30:00" gives 2024-01-15.
    for (const char *format : {"yyyy-MM-dd", "MM/dd/yyyy", "M/d/yyyy", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(text.left(10), QLatin1String(format));
        if (d.isValid())
            return d;
    }
    *ok = false;
    return QDate();
}

QDateTime parseDateTime(const QString &input, bool *ok)
{
    const QString text = input.trimmed();
    *ok = true;
    if (text.isEmpty())
        return QDateTime();
    // The stored form, read without the general parser.
    QDate date;
    QTime time;
    if (isoParts(QStringView(text), &date, &time))
        return QDateTime(date, time);
    for (const char *format : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                               "MM/dd/yyyy hh:mm:ss AP", "MM/dd/yyyy HH:mm:ss", "yyyy-MM-ddTHH:mm"}) {
        const QDateTime d = QDateTime::fromString(text, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    // Takes ISO forms the list does not cover, such as one with a zone. Building the result from
    // date and time drops the zone: "2024-01-15T08:30:00Z" becomes 08:30 local time.
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (iso.isValid())
        return QDateTime(iso.date(), iso.time());
    *ok = false;
    return QDateTime();
}

bool fits(const Field &field, const QVariant &value)
{
    if (field.type != FieldType::Decimal || field.width <= 0)
        return true;
    const Decimal d = value.value<Decimal>();
    // The width counts the sign and the point: with width 6 and two decimals "999.99" fits and
    // "-999.99" does not.
    return !d.overflowed() && d.toString(field.decimals).size() <= field.width;
}

QString largestNumber(const Field &field)
{
    // Width 8 with two decimals leaves 8 - 3 = 5 whole digits, so "99999.99". At least one 9
    // stands before the point, however narrow the field is.
    const int whole = qMax(1, field.width - (field.decimals > 0 ? field.decimals + 1 : 0));
    QString text(whole, QLatin1Char('9'));
    if (field.decimals > 0)
        text += QLatin1Char('.') + QString(field.decimals, QLatin1Char('9'));
    return text;
}

// Tells a number that is too big from input that is no number, so that refusal() can word its
// message. A value that normalizes is measured by fits(); decimal input that does not may still be
// a number of more than 18 digits.
bool tooLarge(const Field &field, const QVariant &input)
{
    bool ok = true;
    const QVariant value = normalize(field, input, &ok);
    if (ok)
        return !fits(field, value);
    if (field.type != FieldType::Decimal)
        return false;
    // A number beyond every number still reads as one.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return input.metaType() == QMetaType::fromType<Decimal>() || input.typeId() == QMetaType::Double
        || number.match(input.toString()).hasMatch();
}

QString refusal(const Field &field, const QVariant &input, const QString &name)
{
    const QString text = input.metaType() == QMetaType::fromType<Decimal>() ? input.value<Decimal>().toString()
                                                                            : input.toString();
    // The arg() call with several texts fills the places in one pass, so a "%2" typed into the
    // input stays as typed.
    if (tooLarge(field, input))
        return QStringLiteral("\"%1\" does not fit %2: the largest number it takes is %3.")
            .arg(text.trimmed(), name, largestNumber(field));
    return QStringLiteral("\"%1\" is not a valid value for %2.").arg(text, name);
}

QVariant normalize(const Field &field, const QVariant &value, bool *okOut)
{
    bool ok = true;
    QVariant result;
    const bool empty = !value.isValid() || value.isNull();
    switch (field.type) {
    case FieldType::Integer:
        if (empty) {
            result = QVariant::fromValue(qint64(0));
        } else if (value.metaType() == QMetaType::fromType<Decimal>()) {
            ok = !value.value<Decimal>().overflowed();
            // Rounds half away from zero, as llround() does for a double below: 2.5 becomes 3 and
            // -2.5 becomes -3.
            result = QVariant::fromValue(value.value<Decimal>().toInt());
        } else if (value.metaType().id() == QMetaType::Double) {
            result = QVariant::fromValue(qint64(std::llround(value.toDouble())));
        } else if (value.metaType().id() == QMetaType::LongLong || value.metaType().id() == QMetaType::Int
                   || value.metaType().id() == QMetaType::UInt) {
            // Already a whole number: no round trip through its text.
            result = QVariant::fromValue(qint64(value.toLongLong()));
        } else {
            // Other types go through their text, which must be a whole number: "12" is taken,
            // "12.5" is refused, and blank text is 0.
            const QString text = value.toString().trimmed();
            const qint64 n = text.isEmpty() ? 0 : text.toLongLong(&ok);
            result = QVariant::fromValue(ok ? n : qint64(0));
        }
        break;
    case FieldType::Text:
        // Trailing white space is no part of a text value; a memo keeps it.
        result = empty ? QString() : rtrimmed(value.toString());
        break;
    case FieldType::Memo:
        result = empty ? QString() : value.toString();
        break;
    case FieldType::Decimal:
        result = QVariant::fromValue(toDecimal(value, field.decimals, &ok));
        break;
    case FieldType::Logical:
        // The listed spellings are true in upper or lower case. Other text is false and is not
        // reported as a failure.
        if (value.metaType().id() == QMetaType::QString) {
            const QString t = value.toString().trimmed().toUpper();
            result = t == QLatin1String("T") || t == QLatin1String("TRUE") || t == QLatin1String("Y")
                || t == QLatin1String(".T.") || t == QLatin1String("1");
        } else {
            result = empty ? false : value.toBool();
        }
        break;
    case FieldType::Date:
        if (empty)
            result = QDate();
        else if (value.metaType().id() == QMetaType::QDate)
            result = value.toDate();
        else if (value.metaType().id() == QMetaType::QDateTime)
            result = value.toDateTime().date();
        else
            result = parseDate(value.toString(), &ok);
        break;
    case FieldType::DateTime:
        if (empty) {
            result = QDateTime();
        } else if (value.metaType().id() == QMetaType::QDateTime) {
            // A value that is not canonical yet is rebuilt from its date, hour, minute and second:
            // fractions are cut off, not rounded, and 10:00 UTC becomes 10:00 local time.
            const QDateTime d = value.toDateTime();
            // A local time in whole seconds is canonical as it is.
            if (d.isValid() && d.timeSpec() == Qt::LocalTime && d.time().msec() == 0)
                result = value;
            else
                result = d.isValid() ? QDateTime(d.date(), QTime(d.time().hour(), d.time().minute(), d.time().second()))
                                     : QDateTime();
        } else if (value.metaType().id() == QMetaType::QDate) {
            // The first moment of the day, which is not midnight where a clock change skips that
            // hour.
            result = value.toDate().startOfDay();
        } else {
            result = parseDateTime(value.toString(), &ok);
        }
        break;
    }
    // Whatever a branch left in `result`, a failure gives the blank value. A caller without
    // `okOut` therefore cannot tell refused input from empty input.
    if (!ok)
        result = field.blank();
    if (okOut)
        *okOut = ok;
    return result;
}

int compare(const Field &field, const QVariant &a, const QVariant &b, bool caseless)
{
    switch (field.type) {
    case FieldType::Integer: {
        // Compared and not subtracted, as the difference of two 64-bit numbers can overflow.
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Text:
    case FieldType::Memo: {
        const int c = QString::compare(a.toString(), b.toString(),
                                       caseless ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case FieldType::Decimal: {
        const auto c = a.value<Decimal>() <=> b.value<Decimal>();
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case FieldType::Logical:
        return int(a.toBool()) - int(b.toBool());
    case FieldType::Date: {
        // An empty date counts as 0, the same number cellcode packs for it.
        const qint64 x = a.toDate().isValid() ? a.toDate().toJulianDay() : 0;
        const qint64 y = b.toDate().isValid() ? b.toDate().toJulianDay() : 0;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::DateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        // An empty side sorts before a filled one, and two empty sides give 0 - 0 = 0, so they are
        // equal.
        if (!x.isValid() || !y.isValid())
            return int(x.isValid()) - int(y.isValid());
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    }
    return 0;
}

bool equal(const Field &field, const QVariant &a, const QVariant &b)
{
    // Compared exactly, including upper and lower case.
    if (field.type == FieldType::Text || field.type == FieldType::Memo)
        return a.toString() == b.toString();
    return compare(field, a, b) == 0;
}

QString display(const Field &field, const QVariant &value)
{
    // Empty dates and date-times show as empty text, which is what Qt's toString() gives for
    // invalid ones.
    switch (field.type) {
    case FieldType::Decimal: return value.value<Decimal>().toString(field.decimals);
    case FieldType::Logical: return value.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case FieldType::Date: return value.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    case FieldType::DateTime: return value.toDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
    default: return value.toString();
    }
}

int compareClock12(QByteArrayView a, QByteArrayView b, bool prefix)
{
    // With `prefix`, only as much of `a` as `b` is long takes part: if the compared bytes are
    // alike, 4 bytes against 2 give 0, and 1 without `prefix`. An `a` that is shorter and alike so
    // far gives -1 either way.
    const qsizetype na = prefix ? qMin(a.size(), b.size()) : a.size();
    const qsizetype n = qMin(na, b.size());
    // Bytes are compared as clock12Byte() delivers them, not as they are stored; as int, their
    // difference keeps its sign.
    for (qsizetype i = 0; i < n; ++i)
        if (const int d = int(clock12Byte(a, i)) - int(clock12Byte(b, i)))
            return d < 0 ? -1 : 1;
    return na < b.size() ? -1 : (na > b.size() ? 1 : 0);
}

} // namespace bw::fieldvalue
