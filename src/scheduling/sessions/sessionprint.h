#pragma once

#include <QtGlobal>

namespace bw {
class DataSession;
}

namespace bw::sessionprint {

// "Session List": every session whatever the list shows, with its client's
// columns (sessions without a client kept) and its type's description,
// ordered by date; layout sessionlist.
void list(bw::DataSession &ds);
// "Session Details": the stored session with its client, type and project
// (project columns empty without one); layout sessiondetails. Nothing when
// the session is not stored.
void details(bw::DataSession &ds, qint64 session);

} // namespace bw::sessionprint
