#pragma once

#include "output/engine/pagesource.h"
#include "output/writers/progressnote.h"

#include <QString>

#include <optional>

namespace bw::output {

// The progress note of report output: pages laid out, then pages painted.
// Output that runs without a screen (the command-line jobs) shows none.
class ReportProgress {
public:
    explicit ReportProgress(const QString &label);

    PageProgress callback();
    bool cancelled() const { return m_note && m_note->wasCancelled(); }

private:
    std::optional<ProgressNote> m_note;
};

} // namespace bw::output
