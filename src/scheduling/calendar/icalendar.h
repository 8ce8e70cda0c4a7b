#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

namespace bw::icalendar {

// One booked session as a calendar event.
struct Event {
    qint64 key = 0;
    QDateTime start; // local clock time of `zone`
    QDateTime end;   // not after start: the event has no end (an instant)
    QString summary;
    QString description;
    bool tentative = false;
    bool cancelled = false;
};

// The UID of a session's event: the same for the session in every file
// written, so a subscribing calendar updates the event instead of adding one.
QString uid(qint64 session);
// TEXT escaping: backslash, semicolon, comma and line ends.
QString escape(const QString &text);
// One content line folded after at most 75 octets (continuations begin
// with a blank), never inside a UTF-8 character, each line ended by CRLF.
QByteArray fold(const QString &line);
// A whole calendar: the zone's VTIMEZONE over the events' years, then one
// VEVENT each. `stamp` is the DTSTAMP of every event.
QByteArray document(const QList<Event> &events, const QTimeZone &zone, const QDateTime &stamp);
// The zone's name in TZID: its IANA id, "UTC" when it has none.
QString zoneId(const QTimeZone &zone);

} // namespace bw::icalendar
