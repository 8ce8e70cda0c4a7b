#pragma once

// A change another user makes meanwhile: in a set of open tables of its
// own, committed as any screen commits.

#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"

namespace bw::test {

// Deletes the row of `table` whose `keyField` is `key`; false when there is none or the commit failed.
inline bool deleteAsOtherUser(const QString &table, const QString &keyField, qint64 key)
{
    DataSession other;
    if (!usetable(other, table))
        return false;
    setbuff(other, 5, table);
    Cursor *c = other.cursor(table);
    for (c->goTop(); !c->eof(); c->skip())
        if (c->value(keyField).toLongLong() == key)
            return c->deleteRow() && dalmupdate(other, false, false, table);
    return false;
}

} // namespace bw::test
