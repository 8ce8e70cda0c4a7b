#pragma once

#include <QDateTime>

class QWidget;

namespace bw {

// Puts today into a date field and now into a date-and-time field; any
// other target is left alone. A grid (item view) stands for the editor of
// its current cell, or for the current cell itself when no editor is open.
// Returns whether something was filled in.
bool fillCurrentDate(QWidget *target, const QDateTime &now = QDateTime::currentDateTime());

} // namespace bw
