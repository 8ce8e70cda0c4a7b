#include "errorcase.h"

#include "clipcallstack.h"

namespace bw {

ErrorCase ErrorCase::now(const Failure &failure)
{
    ErrorCase c;
    c.failure = failure;
    // The log keeps whole seconds, as its text form shows them.
    const QDateTime current = QDateTime::currentDateTime();
    c.when = current.addMSecs(-current.time().msec());
    c.callStack = clipcallstack();
    return c;
}

} // namespace bw
