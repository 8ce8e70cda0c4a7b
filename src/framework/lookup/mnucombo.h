#pragma once

#include "shortcutmenu.h"

namespace bw {

class cboaed;
class cbobw;

// The add, edit and delete menu of a lookup combo, in order: "Add New" (1),
// "Edit Selection" (2), "Delete Selection" (3) as the combo allows, else
// "Manage {clookupname}" (4). Without a combo: the three entries with
// pictures, each unless the context value pladd, pledit or pldelete is false.
QList<MenuEntry> mnucomboentries(const cboaed *combo);
// Shows that menu and leaves the choice in the context value pnMenuChoice.
void mnucombo(const cboaed *combo = nullptr);

// The manage menu of a combo: "Manage {clookupname}" or "Manage Lookups"
// (1), only when the combo's lmanage is true; "Manage Lookups" without one.
QList<MenuEntry> mnucombo_bwentries(const cbobw *combo);
void mnucombo_bw(const cbobw *combo = nullptr);

} // namespace bw
