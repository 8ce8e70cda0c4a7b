#pragma once

namespace bw {

// What start-up calls once the application object exists, and again once
// the program folder is known: installs handleerror and the fatal-signal
// report into errorlog.log of the program folder.
void installErrorHandling();

} // namespace bw
