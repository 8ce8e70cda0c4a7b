#pragma once

#include <QString>
#include <QStringList>

namespace bw::output {

// Tools menu "Report Designer": starts the program named by the setting
// "designer/program" of "reports.ini" in the program folder, else our
// "reportdesigner" beside the program or on the search path, else the desktop's handler for the
// custom layouts folder; in a window of its own, without waiting. It is
// given the custom folder and the reports folder. False with a message
// when nothing could be started.
bool startReportDesigner();

// The program that would be started and its arguments.
struct DesignerCommand {
    QString program;
    QStringList arguments;
};
DesignerCommand designerCommand();

} // namespace bw::output
