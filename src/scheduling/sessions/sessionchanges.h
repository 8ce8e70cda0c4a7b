#pragma once

#include <QString>

namespace bw {

class Cursor;
class Store;

// What follows a saved or deleted session outside the session table: the
// warning about a booking at the same time and the calendar feed.
namespace sessionchanges {

// After the session in the current row of `work` (a cursor of whole
// session rows) was saved: the overlap warning when it is on, then the
// feed. Shows one transient notice when there is something to tell.
void aftersave(Store &store, const Cursor &work);
// After a session was deleted: the feed.
void afterdelete(Store &store);

// The texts aftersave() would show, for screens and tests alike.
QString overlapnotice(Store &store, const Cursor &work);

} // namespace sessionchanges

} // namespace bw
