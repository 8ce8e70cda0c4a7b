#pragma once

class QWidget;

namespace bw::formbinder {

// The walk over a form once its controls are created (after setupUi):
// every control whose `controlsource` was set is bound through its value
// property, and every lookup combo whose `ctable`, `cdescfield` and
// `ckeyfield` were set and which has no list yet lists that table.
void bind(QWidget *form);

} // namespace bw::formbinder
