#pragma once

#include <QByteArray>
#include <QString>

namespace bw::configfpw {

// The run-time configuration file of the current folder.
inline constexpr char FileName[] = "config.fpw";

// Its eight lines for the given temp folder: CR LF between the lines, none
// after the last.
QByteArray content(const QString &temppath);

} // namespace bw::configfpw
