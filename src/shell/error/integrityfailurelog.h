#pragma once

#include <QDateTime>
#include <QString>

namespace bw::integrityfailurelog {

// RIFailures.log in the program folder.
QString path();
// The entry for a failure on `alias` at `when`; `existed` adds the
// separator line that parts it from earlier entries.
QString entry(const QDateTime &when, const QString &alias, const QString &callStack, bool existed);
// Appends the entry for the call levels active now. A log that cannot be
// written is left alone: false, nothing else happens.
bool append(const QString &alias);

} // namespace bw::integrityfailurelog
