#pragma once

#include "field.h"
#include "tag.h"

#include <QList>
#include <QString>

namespace bw {

// The description of one table: its fields in order and its tags.
struct TableDef {
    QString name;           // lower case
    QList<Field> fields;
    QList<Tag> tags;
    bool freeTable = false; // outside the database proper (key table)

    int fieldIndex(const QString &field) const; // -1 when absent; case-insensitive
    const Field *field(const QString &name) const;
    const Tag *tag(const QString &name) const;  // case-insensitive
    int autoKeyIndex() const;                   // -1 when none
};

} // namespace bw
