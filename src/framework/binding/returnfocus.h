#pragma once

class QWidget;

namespace bw {

// Gives the control the focus after a message about it: once the message
// box has gone and the control's window is active again. The window
// manager hands the activation back a moment later, and Qt then gives the
// focus to whatever had it before, so the focus is set again for a short
// while until it stays.
void returnfocus(QWidget *control);

} // namespace bw
