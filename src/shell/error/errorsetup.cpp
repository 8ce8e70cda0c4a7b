/*
 * Sets the failure handler first, then the fatal-signal handlers with the log's current path.
 */
#include "errorsetup.h"

#include "errorhandler.h"
#include "errorlogtext.h"
#include "fatalsignals.h"

namespace bw {

void installErrorHandling()
{
    on_error();
    fatalsignals::install(errorlogtext::path());
}

} // namespace bw
