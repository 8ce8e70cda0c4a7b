#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;
class QWidget;

namespace bw::displaymode {

// Colours of the display modes.
inline QColor white() { return QColor(255, 255, 255); }
inline QColor lightgrey() { return QColor(192, 192, 192); }
inline QColor darkgrey() { return QColor(128, 128, 128); }
inline QColor mandatory() { return QColor(255, 255, 128); }

// The mode letter as compared: trimmed, upper case.
QString normalized(const QString &mode);

// The look of a text box, edit box or time box. With `emptyLeavesLook` an
// empty mode changes nothing (time boxes); otherwise the control is made
// visible and enabled first and an empty or unknown mode looks like O.
void applytext(QWidget *control, const QString &mode, bool emptyLeavesLook);
// The look of a combo box; same rule for an empty mode.
void applycombo(QWidget *control, const QString &mode, bool emptyLeavesLook);
// Enables, disables or hides a button; returns the mode it keeps: D, H or E.
QString applybutton(QAbstractButton *button, const QString &mode);

// Whether the control has a background the mandatory walk can paint.
bool hasbackground(const QWidget *control);
// Paints the background light yellow: an empty mandatory field.
void highlight(QWidget *control);
// The background colour the control shows now.
QColor background(const QWidget *control);
QColor foreground(const QWidget *control);

} // namespace bw::displaymode
