#pragma once

#include "errorcase.h"

#include <QString>

namespace bw {

// errorlog.log in the program folder (the current folder while the
// program folder is not known yet).
namespace errorlogtext {
QString path();
// The nine lines of one entry, each ending in CR LF, the first one empty.
QString entry(const ErrorCase &c);
// The labels of lines 2 to 9, shared with the report written from a
// fatal signal, where no Qt text may be built.
inline constexpr const char *Heading = "******** Error occurred on ";
inline constexpr const char *HeadingEnd = " ********";
inline constexpr const char *Number = "Error #: ";
inline constexpr const char *Message = "Message: ";
inline constexpr const char *Program = "Program: ";
inline constexpr const char *LineNo = " Line #: ";
inline constexpr const char *Code = "   Code: ";
inline constexpr const char *Company = "Company: ";
inline constexpr const char *User = "   User: ";
} // namespace errorlogtext

// Appends the entry of `c` to errorlog.log; false when the file cannot be written.
bool addtoerrorslog(const ErrorCase &c);

} // namespace bw
