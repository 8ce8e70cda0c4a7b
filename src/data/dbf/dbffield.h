#pragma once

#include <QList>
#include <QString>

namespace bw {

// One column of a dBase table file as its header describes it.
struct DbfField {
    enum Type : char {
        Text = 'C',
        Numeric = 'N',
        Float = 'F',
        Integer = 'I',
        Logical = 'L',
        Date = 'D',
        DateTime = 'T',
        Currency = 'Y',
        Double = 'B',
        Memo = 'M',
    };
    // Column flags of the header.
    static constexpr int SystemFlag = 0x01;
    static constexpr int NullableFlag = 0x02;

    QString name;        // at most 10 characters, stored in capitals
    char type = Text;
    int length = 0;      // bytes in the record
    int decimals = 0;
    int flags = 0;
    int offset = 0;      // position in the record, after the deleted mark

    static DbfField text(const QString &name, int length);
    static DbfField numeric(const QString &name, int length, int decimals = 0);
    static DbfField integer(const QString &name);
    static DbfField logical(const QString &name);
    static DbfField date(const QString &name);
    static DbfField dateTime(const QString &name);
    static DbfField currency(const QString &name);
    static DbfField memo(const QString &name);

    bool isSystem() const { return flags & SystemFlag; }
    // Empty when the column can be written to a new file; otherwise why not.
    QString problem() const;
    // The byte width a type always has, or 0 when the length is free.
    static int fixedLength(char type);
};

using DbfFields = QList<DbfField>;

} // namespace bw
