#pragma once

#include "data/values/decimal.h"

#include <QString>

namespace bw {

class Cursor;
class DataSession;

// The "Sessions" and "Projects" pages without their widgets: the working
// sets tmpSession (the client's sessions in time order and one total row)
// and tmpProject (the client's projects by start date), and deleting the
// stored row behind a working row.
namespace clienthistory {

inline constexpr const char *Sessions = "tmpSession";
inline constexpr const char *Projects = "tmpProject";
// type_ind of a session row and of the total row.
inline constexpr const char *SessionRow = "1";
inline constexpr const char *TotalRow = "2";

// Creates both working sets empty.
void create(DataSession &ds);
Cursor *sessions(DataSession &ds);
Cursor *projects(DataSession &ds);

// Refills tmpSession with the client's sessions, cancelled ones with 0
// hours, and after them (when there is one) the total row "Total Hours".
// The session current before stays current when it is still there, else
// the first row in time order is.
bool reloadsessions(DataSession &ds, qint64 client);
// The same for tmpProject, by start date.
bool reloadprojects(DataSession &ds, qint64 client);
// The total of hours the total row shows; 0 without sessions.
Decimal totalhours(DataSession &ds);
// The key of the current working row (0 for none and for the total row).
qint64 currentsession(DataSession &ds);
qint64 currentproject(DataSession &ds);
// Asks, deletes the stored session (project) of the current working row
// and, once that is committed, the working row, moving to the next. False
// when nothing was deleted (also on the total row, after the question).
bool deletesession(DataSession &ds);
bool deleteproject(DataSession &ds);

// The list's time text: the 12-hour time and its AM/PM code with nothing
// between them and no blanks around.
QString listtime(const QString &time, const QString &ampm);

} // namespace clienthistory
} // namespace bw
