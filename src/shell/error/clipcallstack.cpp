/*
 * Passes on the data layer's call-stack text and adds nothing of its own.
 */
#include "clipcallstack.h"

#include "data/core/callstack.h"

namespace bw {

QString clipcallstack()
{
    return callStackText();
}

} // namespace bw
