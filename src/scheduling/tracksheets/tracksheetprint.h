#pragma once

#include <QtGlobal>

namespace bw {
class DataSession;
}

namespace bw::tracksheetprint {

// "Track Sheet": every stored line of the session's track sheet with its
// header's columns, by track number; the session with its client, project
// and type, and the header, are the current row "tracksheet" of the
// layout tracksheet, so that a sheet without lines still shows them.
// Pending lines and changes are not printed.
bool fill(bw::DataSession &ds, qint64 session);
void print(bw::DataSession &ds, qint64 session);

} // namespace bw::tracksheetprint
