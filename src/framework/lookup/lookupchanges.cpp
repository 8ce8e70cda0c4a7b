/*
 * Broadcasts table changes through one shared object, normalising the table name and dropping
 * blank ones.
 */
#include "lookupchanges.h"

namespace bw {

LookupChanges &LookupChanges::instance()
{
    static LookupChanges changes;
    return changes;
}

void LookupChanges::announce(const QString &table, DataSession *session)
{
    const QString name = table.trimmed().toLower();
    if (!name.isEmpty())
        emit changed(name, session);
}

} // namespace bw
