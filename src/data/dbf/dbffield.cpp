/*
 * Describes table columns and checks whether they can go into a new file. The factories pass
 * through make, which puts the name in capitals and copies the rest unchecked, so a bad name or
 * width shows only when problem() is called. problem() takes the required widths from fixedLength.
 */
#include "dbffield.h"

#include <QCoreApplication>

namespace bw {

namespace {
DbfField make(const QString &name, char type, int length, int decimals = 0)
{
    DbfField f;
    f.name = name.toUpper();
    f.type = type;
    f.length = length;
    f.decimals = decimals;
    return f;
}

bool validName(const QString &name)
{
    if (name.isEmpty() || name.size() > 10 || !name.at(0).isLetter())
        return false;
    // QChar counts letters and digits of every script, hence the separate ASCII limit. The loop
    // covers the first character too: an accented capital passes isLetter above but fails here.
    for (QChar c : name) {
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == u'_'))
            return false;
    }
    return true;
}
} // namespace

DbfField DbfField::text(const QString &name, int length) { return make(name, Text, length); }
DbfField DbfField::numeric(const QString &name, int length, int decimals)
{
    return make(name, Numeric, length, decimals);
}
DbfField DbfField::integer(const QString &name) { return make(name, Integer, 4); }
DbfField DbfField::logical(const QString &name) { return make(name, Logical, 1); }
DbfField DbfField::date(const QString &name) { return make(name, Date, 8); }
DbfField DbfField::dateTime(const QString &name) { return make(name, DateTime, 8); }
DbfField DbfField::currency(const QString &name) { return make(name, Currency, 8, 4); }
DbfField DbfField::memo(const QString &name) { return make(name, Memo, 4); }

int DbfField::fixedLength(char type)
{
    switch (type) {
    case Integer:
    case Memo:
        return 4;
    case Logical:
        return 1;
    case Date:
    case DateTime:
    case Currency:
    case Double:
        return 8;
    // Text, Numeric and Float end here, and so does an unknown letter; 0 alone does not prove that
    // the type exists.
    default:
        return 0;
    }
}

QString DbfField::problem() const
{
    // Only the first problem found is returned: the name, then the width, then the decimals.
    if (!validName(name))
        return QCoreApplication::translate("bw::dbffield", "The field name \"%1\" is not valid: 1 to 10 letters, digits or "
                              "underscores, starting with a letter.").arg(name);
    switch (type) {
    case Text:
        if (length < 1 || length > 254)
            return QCoreApplication::translate("bw::dbffield", "The text field %1 must be 1 to 254 characters wide.").arg(name);
        return {};
    case Numeric:
    case Float:
        if (length < 1 || length > 20)
            return QCoreApplication::translate("bw::dbffield", "The numeric field %1 must be 1 to 20 digits wide.").arg(name);
        // The point and one digit before it take two places, so width 5 allows 3 decimals, as in
        // 9.999. The test for decimals > 0 keeps width 1 usable: without it, 0 > -1 would refuse a
        // plain one-digit number.
        if (decimals < 0 || (decimals > 0 && decimals > length - 2))
            return QCoreApplication::translate("bw::dbffield", "The numeric field %1 has too many decimals for its width.")
                .arg(name);
        return {};
    case Integer:
    case Logical:
    case Date:
    case DateTime:
    case Currency:
    case Double:
    case Memo:
        if (length != fixedLength(type))
            return QCoreApplication::translate("bw::dbffield", "The field %1 of type %2 must be %3 bytes wide.")
                .arg(name, QChar::fromLatin1(type))
                .arg(fixedLength(type));
        return {};
    // type is a plain char, so a letter outside the enum can get this far.
    default:
        return QCoreApplication::translate("bw::dbffield", "The field %1 has an unknown type.").arg(name);
    }
}

} // namespace bw
