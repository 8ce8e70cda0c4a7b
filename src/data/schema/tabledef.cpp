/*
 * Finds fields and tags of one table by linear search, the first match winning.
 */
#include "tabledef.h"

namespace bw {

int TableDef::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Field *TableDef::field(const QString &name) const
{
    const int i = fieldIndex(name);
    // Points into this table's own list, so it is valid only while the table lives and its fields
    // stay unchanged.
    return i < 0 ? nullptr : &fields[i];
}

const Tag *TableDef::tag(const QString &name) const
{
    for (const Tag &t : tags)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

int TableDef::autoKeyIndex() const
{
    // Only the first field with autoKey set counts; a second one would be ignored.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].autoKey)
            return i;
    return -1;
}

} // namespace bw
