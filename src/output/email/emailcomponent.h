#pragma once

#include <QString>

namespace bw::output {

// The e-mail component, in-process: it carries out the command of
// pcTempRun ("do form frmemail") or the one given ("DO FORM
// frmemailsettings"), reading its context values, and returns when its
// window is closed.
namespace emailcomponent {
bool available();
bool run();
bool run(const QString &command);
} // namespace emailcomponent

// Tools menu "Configure E-mail Settings".
void openEmailSettings();

} // namespace bw::output
