#pragma once

#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;

namespace bw::output {

// A modal note with a bar and Cancel for work that takes a while: the
// windows keep painting, other input waits. With a delay the note appears
// only when the work lasts longer than that; work that runs on the screen's
// own thread lets events in only while the note shows. Without a screen
// (no widgets application) it shows nothing and is never cancelled.
class ProgressNote {
public:
    explicit ProgressNote(const QString &text, int showAfterMs = 400);
    ~ProgressNote();
    ProgressNote(const ProgressNote &) = delete;
    ProgressNote &operator=(const ProgressNote &) = delete;

    // Shows `done` of `total` and, once the note shows, lets the screen
    // paint; false once the user pressed Cancel.
    bool step(int done, int total);
    void setText(const QString &text);
    bool wasCancelled() const;
    // Called at once when the user presses Cancel; the note stays up
    // until it is destroyed.
    void onCancel(std::function<void()> cancelled);
    // The note as a callback for writers that report progress.
    std::function<bool(int, int)> reporter();
    // The dialog while shown; for tests that press Cancel.
    static QProgressDialog *current();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace bw::output
