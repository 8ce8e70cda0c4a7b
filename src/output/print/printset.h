#pragma once

#include <QHash>
#include <QString>
#include <QVariantHash>

namespace bw {
class DataSession;
}

namespace bw::output {

// Prints the print set `alias` of the session with the layout `report` and
// the heading `heading`, the studio's information row current for the
// layout: to the preview (destination 0), or into `file` (3 PDF, 4 Excel)
// without a window. `records` are further current rows by name (the
// layout reads {{name.field}}). The print set is closed and the selected
// alias is selected again afterwards. False when nothing was written to a
// file.
bool printset(DataSession &ds, const QString &alias, const QString &report, const QString &heading,
              int destination = 0, const QString &file = QString(),
              const QHash<QString, QVariantHash> &records = {});

} // namespace bw::output
