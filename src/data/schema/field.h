#pragma once

#include <QString>
#include <QVariant>

namespace bw {

enum class FieldType { Integer, Text, Memo, Decimal, Logical, Date, DateTime };

// One column of a table as the metadata describes it.
struct Field {
    QString name;       // lower case
    FieldType type = FieldType::Text;
    int width = 0;      // characters for text, digits for decimals
    int decimals = 0;   // decimals
    bool autoKey = false; // the table assigns the key when a row is appended
    QVariant defaultValue; // value of a new row; empty means the type's blank
    QString comment;

    // The one-letter type of the structure metadata: I C M N L D T.
    QChar typeLetter() const;
    static FieldType typeFromLetter(QChar letter);
    // The blank value of the type: 0, "", false, null date, 0.00.
    QVariant blank() const;
    QVariant initialValue() const { return defaultValue.isValid() ? defaultValue : blank(); }
};

} // namespace bw
