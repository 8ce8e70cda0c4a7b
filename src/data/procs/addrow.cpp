/*
 * Appends a row, fills its fields and commits that one row through dalmupdate, stopping at the
 * first refusal.
 */
#include "procedures.h"

#include "data/cursor/cursor.h"
#include "data/session/datasession.h"

namespace bw {

qint64 addrow(DataSession &ds, const QString &table, const QVariantMap &values)
{
    if (!ds.isOpen(table)) {
        if (!usetable(ds, table))
            return 0;
        // dalmupdate commits only in mode 5; in any other mode it switches the cursor to 5 and
        // returns false.
        setbuff(ds, 5, table);
    }
    Cursor *c = ds.cursor(table);
    if (!c->append())
        return 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!c->setValue(it.key(), it.value()))
            return 0;
    if (!dalmupdate(ds, false, false, table))
        return 0;
    const int key = c->definition().autoKeyIndex();
    return key >= 0 ? c->value(key).toLongLong() : 1;
}

} // namespace bw
