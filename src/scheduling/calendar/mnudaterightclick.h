#pragma once

#include <QList>
#include <QString>

namespace bw {

// One entry of the day and session menu.
struct DateMenuEntry {
    QString caption;
    QString picture; // empty while disabled
    bool enabled = true;
    int choice = 0;
};

// "Add New ", "Edit Selection" and "Delete Selection", each disabled by
// the context value plNoAdd, plNoEdit or plNoDelete and pictured only
// while enabled.
QList<DateMenuEntry> mnudaterightclickentries();
// Shows the menu at the mouse position and leaves the choice (1 to 3) in
// pnMenuChoice; a dismissed menu leaves pnMenuChoice as it was.
void mnudaterightclick();

} // namespace bw
