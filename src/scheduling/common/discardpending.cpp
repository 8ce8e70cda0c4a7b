/*
 * Walks the session's aliases and reverts each cursor that still holds pending changes.
 */
#include "discardpending.h"

#include "data/session/datasession.h"

namespace bw {

void discardpending(DataSession &ds)
{
    for (const QString &alias : ds.aliases())
        if (Cursor *c = ds.cursor(alias); c && c->hasPending())
            c->revert(true);
}

} // namespace bw
