#pragma once

#include "data/schema/field.h"

#include <QString>
#include <QVariant>

#include <limits>

namespace bw::fieldvalue {

// The canonical value of a field from what a caller or a query gives:
// qint64, QString (text without trailing blanks), Decimal at the field's
// decimals, bool, QDate, QDateTime (null = empty). `ok` is false when the
// input cannot be read as the field's type (an impossible date, letters in
// a number); the result is then the field's blank.
QVariant normalize(const Field &field, const QVariant &value, bool *ok = nullptr);

// Whether a canonical value fits the field as it is stored: a number within
// its width (sign and decimal point included) at its decimals. Other types
// always fit here; text longer than its width is refused when written.
bool fits(const Field &field, const QVariant &value);
// The largest number a decimal field holds, as text ("99999.99" for 8, 2).
QString largestNumber(const Field &field);
// Whether an input the field refuses is a number too large for it, rather
// than no value of the field's type at all.
bool tooLarge(const Field &field, const QVariant &input);
// What the user is told when the field, shown as `name`, refuses an input.
QString refusal(const Field &field, const QVariant &input, const QString &name);

// Equality and order of two canonical values of one field.
bool equal(const Field &field, const QVariant &a, const QVariant &b);
int compare(const Field &field, const QVariant &a, const QVariant &b, bool caseless = false);

// A value for messages and logs.
QString display(const Field &field, const QVariant &value);

// Text forms used in storage: "2024-03-02", "2024-03-02T14:05:00".
QString isoDate(const QDate &date);
QString isoDateTime(const QDateTime &stamp);
QDate parseDate(const QString &text, bool *ok);
QDateTime parseDateTime(const QString &text, bool *ok);

// A date-time as one number, ordered as the wall-clock times are: Julian
// day times 86,400,000 plus the milliseconds of the day; an empty one is
// `kNoStamp`. Reading it back builds the local date-time.
constexpr qint64 kNoStamp = std::numeric_limits<qint64>::min();
qint64 stampOf(const QDateTime &stamp);
// The stamp of a wall-clock date and time, without a local date-time.
qint64 stampOf(const QDate &date, const QTime &time);
QDateTime dateTimeOfStamp(qint64 stamp);
// The stamp of a stored "yyyy-MM-ddTHH:mm:ss" without building a local
// date-time (a zone lookup each); false when the text has another form.
bool stampOfIso(QStringView text, qint64 *stamp);
bool stampOfIso(QLatin1StringView text, qint64 *stamp);
// The Julian day of a stored "yyyy-MM-dd"; false when the text has another form.
bool julianOfIso(QLatin1StringView text, qint64 *day);
// The stored text of a date given as its Julian day (10 bytes) and of a
// stamp (19 bytes, the wall-clock time it holds) written into `out`, as
// isoDate() and isoDateTime() write them, without building a date or a
// local date-time; false for an empty one or a year outside 1-9999.
bool isoOfJulian(qint64 day, char *out);
bool isoOfStamp(qint64 stamp, char *out);

// The order of a 12-hour "hh:mm" text (UTF-8): a leading "12" reads as
// "00", so that 12:15 comes before 01:00 within AM or PM. The byte at `i`
// as ordered, and two texts compared byte by byte in that order; with
// `prefix`, only as much of `a` as `b` has (a seek's last key part).
inline unsigned char clock12Byte(QByteArrayView text, qsizetype i)
{
    const bool twelve = text.size() >= 2 && text[0] == '1' && text[1] == '2';
    return static_cast<unsigned char>(twelve && i < 2 ? '0' : text[i]);
}
int compareClock12(QByteArrayView a, QByteArrayView b, bool prefix = false);

} // namespace bw::fieldvalue
