#pragma once

#include <QString>
#include <QVariantList>

namespace bw {
class DataSession;
}

// The clients screen's reports, each through the print set tmpPrint to
// the preview (closed again afterwards).
namespace bw::clientprint {

// "Client List": every client, all fields, by name; layout clientlist.
void list(bw::DataSession &ds);
// The same list into `file` (3 PDF, 4 Excel) without a window; false when
// nothing was written.
bool listTo(bw::DataSession &ds, int destination, const QString &file);
// "Client Details": the current client's row as the screen shows it,
// unsaved changes included; layout clientdetails.
void details(bw::DataSession &ds);
// "Client Sessions": the Sessions page's rows as they are, total row
// included; layout clientsess.
void sessions(bw::DataSession &ds);

} // namespace bw::clientprint
