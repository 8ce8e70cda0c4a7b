#pragma once

#include <QVariant>

namespace bw {

// Whether a value counts as not filled in: null, blank text, zero, false
// or an empty date.
bool isemptyvalue(const QVariant &value);

} // namespace bw
