#pragma once

#include <QString>

class QWidget;

namespace bw {

// The caption a user knows a control by: the text of the label that names
// it (its buddy, or the label at the start of its row in a grid of
// captions and controls), without the access-key mark and the colon.
// Empty when no label names it.
QString controlcaption(const QWidget *control);

} // namespace bw
