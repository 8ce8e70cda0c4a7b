#pragma once

#include <QString>

namespace bw {

// Hands a file, web address or "mailto:" link to the desktop, which opens
// it in the associated program. Never waits for that program. Only files
// (also as "file:" addresses of this machine) and the schemes http, https
// and mailto are opened; a bare "www." address is a web address. A file
// that is a program (a binary, script, launcher or shortcut) is never
// started. Returns a value above 32 on success; 2 when a file does not
// exist; 5 for a program; 31 when the action is unknown, the scheme is not
// one of those, or nothing is associated. Failures are shown as a
// transient notice.
int shellexec(const QString &target, const QString &action = QString(),
              const QString &parameters = QString());

namespace shellopen {
constexpr int Opened = 42;
constexpr int FileNotFound = 2;
constexpr int ProgramRefused = 5;
constexpr int OutOfMemory = 8;
constexpr int BadProgram = 11;
constexpr int NoAssociation = 31;

// The notice shown for a result; empty on success.
QString noticeFor(int result);
} // namespace shellopen

} // namespace bw
