#pragma once

#include <QString>

namespace bw {

// The studio's country code: ctry_cde of the first row of studio_info,
// empty when the table has no row. The table is opened through usetable in
// the main window's set of tables (which tells the user when it cannot be
// opened) and closed again.
QString studioCountry();

} // namespace bw
