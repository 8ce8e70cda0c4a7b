#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace bw {
class DataSession;
}

namespace bw::sessionprint {

// "Session List": every session whatever the list shows, with its client's
// columns (sessions without a client kept) and its type's description,
// ordered by date; layout sessionlist.
void list(bw::DataSession &ds);
// The same list of the sessions dated from `from` to `to` (either open
// when invalid) written to a file without asking: destination 3 PDF, 4
// Excel, as the print container numbers them. False when nothing was
// written (the reason has been told).
// Fills the print set tmpPrint of the list (selected afterwards).
bool fillList(bw::DataSession &ds, const QDate &from, const QDate &to);
bool listTo(bw::DataSession &ds, int destination, const QString &file, const QDate &from, const QDate &to);
// "Session Details": the stored session with its client, type and project
// (project columns empty without one); layout sessiondetails. Nothing when
// the session is not stored.
void details(bw::DataSession &ds, qint64 session);

} // namespace bw::sessionprint
