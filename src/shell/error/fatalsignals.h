#pragma once

#include <QString>

namespace bw::fatalsignals {

// Installs handlers of SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL that
// append an entry to `logFile` (the errorlog.log format, error number
// errnum::FatalSignal, the innermost call level as the program) with
// async-signal-safe calls only, then let the signal end the process.
void install(const QString &logFile);

} // namespace bw::fatalsignals
