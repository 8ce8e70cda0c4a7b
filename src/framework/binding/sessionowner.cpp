/*
 * Walks up the parent chain from the object itself; the first owner found answers, even with a
 * null session.
 */
#include "sessionowner.h"

#include <QObject>

namespace bw {

DataSession *sessionOf(const QObject *object)
{
    for (const QObject *o = object; o; o = o->parent()) {
        if (const auto *owner = dynamic_cast<const SessionOwner *>(o))
            return owner->datasession();
    }
    return nullptr;
}

} // namespace bw
