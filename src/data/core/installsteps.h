#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace bw {

// The one-time steps that run at start-up while the install marker file is
// present (structure check, default rows, data update). Maintenance
// registers them in order; start-up runs them and then removes the marker.
struct InstallStep {
    QString name;
    // Returns false when the step failed; later steps still run, and the
    // marker stays so that the steps run again at the next start.
    std::function<bool()> run;
};

namespace installsteps {
void add(const InstallStep &step);
QList<InstallStep> all();
void clear();
} // namespace installsteps

} // namespace bw
