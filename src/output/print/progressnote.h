#pragma once

#include "output/engine/pagesource.h"

#include <QString>

#include <memory>

class QProgressDialog;

namespace bw::output {

// A progress note with Cancel for output that takes a while: it appears
// only when the work lasts longer than a moment, and its callback tells
// the writer to stop once the user cancelled.
class ProgressNote {
public:
    explicit ProgressNote(const QString &label);
    ~ProgressNote();
    ProgressNote(const ProgressNote &) = delete;
    ProgressNote &operator=(const ProgressNote &) = delete;

    PageProgress callback();
    bool cancelled() const { return m_cancelled; }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};

} // namespace bw::output
