#pragma once

#include <QString>

namespace bw::output {

// Where a report's layout lives: "{name}.frx" in the custom folder when a
// customised copy is there, else in the reports folder.
struct LayoutLocation {
    QString fileName; // "{name}.frx", no folder
    QString path;     // full path, empty when found in neither folder
};

namespace layouts {
// The layout file name of a report: any folder dropped, the extension
// replaced by "frx".
QString fileNameFor(const QString &reportFile);
// The custom folder; when it is not defined, "custom" in the program folder.
QString customFolder();
QString reportsFolder();
LayoutLocation locate(const QString &reportFile);
} // namespace layouts

} // namespace bw::output
