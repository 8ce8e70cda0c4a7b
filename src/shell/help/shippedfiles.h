#pragma once

#include <QString>

namespace bw::help {

// A file the program ships: first in the current folder, where a studio
// may put its own copy, then in the shipped files beside the program
// (share/brindlework, in the installed tree and in the build tree alike).
// `relative` is its path inside the shipped folder; the current folder is
// searched for its file name. Empty when neither has it.
QString shippedfile(const QString &relative, const QString &programFolder);

// The help collection and the release notes of the running program.
QString helpfile();
QString releasenotesfile();

inline constexpr QLatin1String HelpCollection("help/brwhelp.qhc");
inline constexpr QLatin1String ReleaseNotes("release_notes.txt");

} // namespace bw::help
