#pragma once

#include <QString>
#include <QStringList>

namespace bw::output {

// The layouts built into the program (from resources/reports). Start-up
// copies those missing into the reports folder, so that a studio always
// finds the shipped layout to start its own copy from.
namespace shippedlayouts {
QStringList names(); // "rpterr.frx", ...
// Copies each shipped layout that the folder lacks; false with a message
// when one could not be written. Existing files are left alone.
bool install(const QString &reportsFolder, QString *error);
} // namespace shippedlayouts

} // namespace bw::output
