#pragma once

#include "dbfcodepage.h"
#include "dbffield.h"

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace bw {

class DbfMemoFile;

// Conversion between the bytes of one field in a record and a value.
// Numbers with decimals and currency come back as exact text ("12.50"),
// never as binary floating point; whole numbers as qlonglong.
namespace dbfvalue {

// The value of the field's bytes. A damaged field reads as a null value
// and says why in `problem`; it never stops the reader. Text is read
// through the table's `decoder`.
QVariant decode(const DbfField &field, const char *bytes, const dbfcodepage::Decoder &decoder, DbfMemoFile *memo,
                QString *problem);

// The field's bytes for `value`, or nullopt with `problem` set when the
// value does not fit. Text is cut to the field width; memo text is written
// to the memo file.
std::optional<QByteArray> encode(const DbfField &field, const QVariant &value, quint8 codePage,
                                 DbfMemoFile *memo, QString *problem);

// Exact minor units of a number written as text ("-12.345" at 2 decimals is
// -1235), rounded half away from zero; nullopt when it is no number or too large.
std::optional<qint64> parseFixed(const QString &text, int decimals);
// "-12.35" for -1235 at 2 decimals.
QString formatFixed(qint64 units, int decimals);

} // namespace dbfvalue
} // namespace bw
