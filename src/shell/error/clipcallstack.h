#pragma once

#include <QString>

namespace bw {

// The call-stack text of the moment it is called: one block per active
// call level, innermost first, as the error logs keep it.
QString clipcallstack();

} // namespace bw
