#pragma once

#include <QStringList>

namespace bw {

// The items of a delimited list: every character of `separators` is a
// separator on its own, runs of separators count as one, separators at the
// ends are ignored and items are not trimmed.
QStringList listitems(const QString &list, const QString &separators);

} // namespace bw
