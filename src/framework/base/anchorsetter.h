#pragma once

#include <QSize>

class QWidget;

namespace bw::anchorsetter {

// Fixes the form's minimum size at its designed size (its current size
// unless given) and anchors every control on it.
void anchorform(QWidget *form, QSize designed = QSize());
// Anchors a control after its contents: one-line controls widen with the
// form and keep their height; lists, grids, edit boxes, images, containers
// and page frames grow both ways; pages and timers are left alone.
void setanchor(QWidget *control);

} // namespace bw::anchorsetter
