#pragma once

#include "data/core/failure.h"

namespace bw {

// Installs handleerror as the handler of every failure not handled where
// it happens (failure::report and failure::guarded route to it).
void on_error();

// The one error handler. Logs the failure to errorlog.dbf, then by its
// number waits and retries (locks), continues, offers a repair, points the
// user to the data-file optimisation or reports to technical support and
// ends the application. The result tells the failing operation what to do.
Resolution handleerror(const Failure &failure);

} // namespace bw
