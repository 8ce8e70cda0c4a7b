/*
 * Translates field types to the letters of the structure metadata and back, and supplies the blank
 * that Field::initialValue() uses when a field has no default.
 */
#include "field.h"

#include "data/values/decimal.h"

#include <QDate>
#include <QDateTime>

namespace bw {

QChar Field::typeLetter() const
{
    switch (type) {
    case FieldType::Integer: return QLatin1Char('I');
    case FieldType::Text: return QLatin1Char('C');
    case FieldType::Memo: return QLatin1Char('M');
    case FieldType::Decimal: return QLatin1Char('N');
    case FieldType::Logical: return QLatin1Char('L');
    case FieldType::Date: return QLatin1Char('D');
    case FieldType::DateTime: return QLatin1Char('T');
    }
    // Reached only by a value outside the enumerators; typeFromLetter() reads the letter back as
    // Text.
    return QLatin1Char('C');
}

FieldType Field::typeFromLetter(QChar letter)
{
    switch (letter.toUpper().unicode()) {
    case 'I': return FieldType::Integer;
    case 'M': return FieldType::Memo;
    // Four letters fold into one type, so the way back is not exact: a column read as Y, B or F is
    // written as N.
    case 'N': case 'Y': case 'B': case 'F': return FieldType::Decimal;
    case 'L': return FieldType::Logical;
    case 'D': return FieldType::Date;
    case 'T': return FieldType::DateTime;
    // Takes in C and also unknown letters, so reading never fails.
    default: return FieldType::Text;
    }
}

QVariant Field::blank() const
{
    switch (type) {
    // The explicit qint64 makes the variant hold a 64-bit integer; a bare 0 would make it an int.
    case FieldType::Integer: return QVariant::fromValue(qint64(0));
    case FieldType::Text:
    case FieldType::Memo: return QString();
    case FieldType::Decimal: return QVariant::fromValue(Decimal(0, decimals));
    case FieldType::Logical: return false;
    case FieldType::Date: return QDate();
    case FieldType::DateTime: return QDateTime();
    }
    return QVariant();
}

} // namespace bw
