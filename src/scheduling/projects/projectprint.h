#pragma once

#include <QString>
#include <QtGlobal>

namespace bw {
class DataSession;
}

namespace bw::projectprint {

// "Project Sessions": the project's columns with each of its sessions, its
// client's name and its type, ordered by the sessions' start; layout
// projsess. A project without sessions prints an empty list.
bool fillsessions(bw::DataSession &ds, qint64 project);
void sessions(bw::DataSession &ds, qint64 project);
// "Project List": the client's projects (every project for 0) with their
// type, dates, number of sessions and estimated hours, by start date;
// layout projlist.
bool filllist(bw::DataSession &ds, qint64 artist);
void list(bw::DataSession &ds, qint64 artist);
// The same list into `file` (3 PDF, 4 Excel) without a window; false when
// nothing was written.
bool listTo(bw::DataSession &ds, qint64 artist, int destination, const QString &file);

} // namespace bw::projectprint
