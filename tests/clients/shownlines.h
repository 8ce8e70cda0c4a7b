#pragma once

// The format lines a country set shows, "code:kind=format" each, for the
// countries tests and their helper copy.

#include "clients/reference/countryset.h"
#include "data/cursor/cursor.h"

#include <QStringList>

namespace bw::test {

inline QStringList shownLines(const CountrySet &set)
{
    QStringList out;
    const Cursor *l = set.lines();
    for (int i = 0; i < l->count(); ++i)
        out << QStringLiteral("%1:%2=%3")
                   .arg(l->valueAt(i, l->fieldIndex(QStringLiteral("ctry_cde"))).toString().trimmed())
                   .arg(l->valueAt(i, l->fieldIndex(QStringLiteral("cfgfld_fk"))).toLongLong())
                   .arg(l->valueAt(i, l->fieldIndex(QStringLiteral("cfgfmt_dsc"))).toString().trimmed());
    return out;
}

} // namespace bw::test
