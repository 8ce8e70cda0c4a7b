#pragma once

#include <QVariant>

class QObject;
class QWidget;

namespace bw::controlvalue {

// The value a control holds: the value property it declares as its USER
// property (the framework's controls, check boxes, line and edit boxes);
// invalid for a control that declares none.
QVariant get(const QWidget *control);
// Shows a value in the control; false for a kind of control that holds none.
bool set(QWidget *control, const QVariant &value);
// Calls the no-argument slot `slot` of `receiver` after each change of the
// control's value; false when the control tells of none.
bool onchange(QWidget *control, QObject *receiver, const char *slot);
// A stored value as text: decimals with their digits, dates month/day/year,
// date-times with the time on the 12-hour clock.
QString text(const QVariant &value);

} // namespace bw::controlvalue
