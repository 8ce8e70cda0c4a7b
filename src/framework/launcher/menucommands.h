#pragma once

#include <QString>

namespace bw::menucommands {

// Names under which the providers of menu commands register them with
// actionhooks::add().
inline constexpr QLatin1String MakeDBBackup("MakeDBBackup");
inline constexpr QLatin1String RestoreDB("RestoreDB");
inline constexpr QLatin1String runmaint("runmaint");
inline constexpr QLatin1String emailsettings("frmemailsettings");
inline constexpr QLatin1String reportdesigner("reportdesigner");
inline constexpr QLatin1String runthehelp("runthehelp");
inline constexpr QLatin1String screenhelp("screenhelp");
inline constexpr QLatin1String releasenotes("frmreleasenotes");
inline constexpr QLatin1String agedunpaid("agedunpaid");

} // namespace bw::menucommands
