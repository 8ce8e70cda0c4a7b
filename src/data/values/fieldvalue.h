#pragma once

#include "data/schema/field.h"

#include <QString>
#include <QVariant>

namespace bw::fieldvalue {

// The canonical value of a field from what a caller or a query gives:
// qint64, QString (text without trailing blanks), Decimal at the field's
// decimals, bool, QDate, QDateTime (null = empty). `ok` is false when the
// input cannot be read as the field's type (an impossible date, letters in
// a number); the result is then the field's blank.
QVariant normalize(const Field &field, const QVariant &value, bool *ok = nullptr);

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

// A 12-hour "hh:mm" with 12 read as 0, for ordering.
QString clock12Key(const QString &text);

} // namespace bw::fieldvalue
