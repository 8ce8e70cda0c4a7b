#pragma once

#include "repairresult.h"

namespace bw {

// Rewrites every readable record of a damaged table file (with its memo
// file) into a fresh file that then takes the damaged one's place.
void repairDbf(const QString &file, RepairResult &result);

} // namespace bw
