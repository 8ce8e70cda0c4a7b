#pragma once

#include <QDate>
#include <QString>

namespace bw {

class Store;

// Sessions written as an iCalendar file: one event per session with its
// client and type, notes, and cancelled or tentative state, in the
// system's time zone. Written through safereplace: a failure leaves the
// old file as it was.
namespace icsexport {

// The query of the sessions dated from `from` (and up to `to` when
// `bounded`), in start order, with client name and type description.
QString query(bool bounded);

// Sessions dated from `from` to `to` (an invalid `to` has no end) into
// `file`. False with the reason in `error`.
bool exportics(Store &store, const QString &file, const QDate &from, const QDate &to, QString *error = nullptr);

// The calendar feed: a folder named in the settings (ICSFOLDER of the
// program's section) where brindlework.ics holds the upcoming sessions,
// written again after every change of a session. Empty: no feed.
QString feedfolder();
void setfeedfolder(const QString &folder);
QString feedfile(); // the file in the folder, empty without one
// Writes the feed when a folder is set; true without one. A failure is
// returned (and left to the caller to tell), the sessions are saved anyway.
bool updatefeed(Store &store, QString *error = nullptr);

} // namespace icsexport

} // namespace bw
