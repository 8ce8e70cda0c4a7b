#pragma once

class QWidget;

namespace bw {

// Refreshes `root` and every control inside it (not other windows): bound
// controls show their field's buffered value, then each applies its display
// mode (the framework's controls, the time boxes and the AM/PM combos).
void refreshcontrols(QWidget *root);
// Refreshes one control only.
void refreshcontrol(QWidget *control);
// Refreshes the page or form that holds the control (the control alone
// when it has neither).
void refreshcontainer(QWidget *control);
// The nearest page or form holding the control, else its parent.
QWidget *containerof(const QWidget *control);

} // namespace bw
