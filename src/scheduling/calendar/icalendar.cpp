/*
 * Builds the text of an iCalendar file as UTF-8 bytes. document() finds the time span of the
 * events, has timezone() describe the zone's offsets over that span, then writes the events with
 * local times that refer to this description by its TZID. Each content line goes through fold(),
 * which also adds the line end, and free text must pass through escape() before that.
 */
#include "icalendar.h"

#include <QLocale>

#include <algorithm>

namespace bw::icalendar {

namespace {

// The result carries neither an offset nor a Z, so it has a meaning only beside a TZID: half past
// two in the afternoon of 5 March 2024 becomes 20240305T143000.
QString localStamp(const QDateTime &when, const QTimeZone &zone)
{
    // Events are made in the zone already: no conversion per event.
    const QDateTime local = when.timeSpec() == Qt::TimeZone && when.timeZone() == zone ? when : when.toTimeZone(zone);
    return local.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

QString offsetText(int seconds)
{
    // The sign is taken before the value is made positive, so the divisions below work on the
    // magnitude: -12600 gives -0330. Seconds appear only when there are some, as in -001932 for
    // -1172.
    const QChar sign = seconds < 0 ? u'-' : u'+';
    seconds = std::abs(seconds);
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    const int rest = seconds % 60;
    QString text = QStringLiteral("%1%2%3").arg(sign).arg(hours, 2, 10, QChar(u'0')).arg(minutes, 2, 10, QChar(u'0'));
    if (rest)
        text += QStringLiteral("%1").arg(rest, 2, 10, QChar(u'0'));
    return text;
}

// One observance of the zone: from `onsetUtc` the offset `to` applies,
// `from` before it. Its DTSTART is the onset on the clock that ran before.
void observance(QByteArray &out, const QDateTime &onsetUtc, int from, int to, bool daylight, const QString &name)
{
    const char *kind = daylight ? "DAYLIGHT" : "STANDARD";
    out += fold(QStringLiteral("BEGIN:%1").arg(QLatin1String(kind)));
    // Adding the old offset to the UTC time makes the digits read as the old clock did. With an
    // onset at 01:00 UTC and `from` at 3600, DTSTART says 02:00.
    const QDateTime before = onsetUtc.toUTC().addSecs(from);
    out += fold(QStringLiteral("DTSTART:") + before.toString(QStringLiteral("yyyyMMdd'T'HHmmss")));
    out += fold(QStringLiteral("TZOFFSETFROM:") + offsetText(from));
    out += fold(QStringLiteral("TZOFFSETTO:") + offsetText(to));
    if (!name.isEmpty())
        out += fold(QStringLiteral("TZNAME:") + escape(name));
    out += fold(QStringLiteral("END:%1").arg(QLatin1String(kind)));
}

void timezone(QByteArray &out, const QTimeZone &zone, const QDateTime &first, const QDateTime &last)
{
    out += fold(QStringLiteral("BEGIN:VTIMEZONE"));
    out += fold(QStringLiteral("TZID:") + zoneId(zone));
    // The offset in force before the first event, then every change of it
    // up to the last event.
    const QDateTime from = first.toUTC().addDays(-1);
    // The extra day on each side puts the onset of the first observance before the earliest event,
    // so that event already has an offset in force.
    const QDateTime to = last.toUTC().addDays(1);
    // offsetData() is not valid for every kind of zone (a fixed one has no
    // data): the plain questions are.
    const int initial = zone.offsetFromUtc(from);
    // The opening observance changes nothing, having the same offset on both sides. It only states
    // what applies until the first transition.
    observance(out, from, initial, initial, zone.isDaylightTime(from), zone.abbreviation(from));
    if (zone.hasTransitions()) {
        int previous = initial;
        for (const QTimeZone::OffsetData &t : zone.transitions(from, to)) {
            // A change at or before `from` is already contained in the initial offset and would
            // otherwise be written twice.
            if (t.atUtc <= from)
                continue;
            observance(out, t.atUtc, previous, t.offsetFromUtc, t.daylightTimeOffset != 0, t.abbreviation);
            // Each observance must start from the offset the one before it ended with, so this has
            // to follow the call above.
            previous = t.offsetFromUtc;
        }
    }
    out += fold(QStringLiteral("END:VTIMEZONE"));
}

} // namespace

QString uid(qint64 session)
{
    return QStringLiteral("session-%1@brindlework").arg(session);
}

// Meant for the value alone, not a whole content line, whose own semicolons and commas are syntax.
// It must run before fold(), whose line breaks would otherwise be escaped too.
QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' || c == u';' || c == u',') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            // CRLF, a lone CR and a lone LF each become one escaped line end; for CRLF the LF is
            // skipped here so that it does not count again.
            out += QStringLiteral("\\n");
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c.unicode() < 0x20 && c != u'\t') {
            // Other control characters are not allowed in TEXT.
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray fold(const QString &line)
{
    // Converted first because the limit counts bytes, not characters. A line of 160 ASCII
    // characters comes out in pieces of 75, 74 and 11.
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + utf8.size() / 70 * 3 + 2);
    qsizetype at = 0;
    qsizetype room = 75;
    while (utf8.size() - at > room) {
        // The loop condition keeps `cut` inside the array, so the byte there can be read. A byte
        // of the form 10xxxxxx continues a character, and the cut moves back to where that
        // character begins, leaving the piece a little shorter.
        qsizetype cut = at + room;
        // Never between the bytes of one character.
        while (cut > at && (uchar(utf8.at(cut)) & 0xC0) == 0x80)
            --cut;
        out += utf8.mid(at, cut - at);
        out += "\r\n ";
        at = cut;
        room = 74; // the leading blank counts
    }
    out += utf8.mid(at);
    out += "\r\n";
    return out;
}

// Both the zone description and the event lines take their TZID from here, which keeps the two
// identical.
QString zoneId(const QTimeZone &zone)
{
    const QByteArray id = zone.id();
    return id.isEmpty() ? QStringLiteral("UTC") : QString::fromLatin1(id);
}

QByteArray document(const QList<Event> &events, const QTimeZone &zone, const QDateTime &stamp)
{
    QByteArray out;
    out.reserve(qsizetype(events.size()) * 320 + 1024);
    out += fold(QStringLiteral("BEGIN:VCALENDAR"));
    out += fold(QStringLiteral("VERSION:2.0"));
    out += fold(QStringLiteral("PRODID:-//Brindlework//Sessions//EN"));
    out += fold(QStringLiteral("CALSCALE:GREGORIAN"));
    out += fold(QStringLiteral("X-WR-CALNAME:Studio Sessions"));
    const QString tzid = zoneId(zone);
    QDateTime first;
    QDateTime last;
    for (const Event &e : events) {
        if (!first.isValid() || e.start < first)
            first = e.start;
        // An event whose end lies before its start counts by its start, so `last` cannot fall
        // before `first`.
        const QDateTime end = std::max(e.start, e.end);
        if (!last.isValid() || end > last)
            last = end;
    }
    // Without events the stamp stands in for the range, so that the zone is still described from
    // valid dates.
    if (!first.isValid())
        first = last = stamp;
    timezone(out, zone, first, last);
    const QString dtstamp = stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    for (const Event &e : events) {
        out += fold(QStringLiteral("BEGIN:VEVENT"));
        out += fold(QStringLiteral("UID:") + uid(e.key));
        out += fold(QStringLiteral("DTSTAMP:") + dtstamp);
        out += fold(QStringLiteral("DTSTART;TZID=%1:%2").arg(tzid, localStamp(e.start, zone)));
        if (e.end > e.start)
            out += fold(QStringLiteral("DTEND;TZID=%1:%2").arg(tzid, localStamp(e.end, zone)));
        out += fold(QStringLiteral("SUMMARY:") + escape(e.summary));
        if (!e.description.isEmpty())
            out += fold(QStringLiteral("DESCRIPTION:") + escape(e.description));
        // Cancelled takes precedence when a session is also tentative.
        const char *status = e.cancelled ? "CANCELLED" : e.tentative ? "TENTATIVE" : "CONFIRMED";
        out += fold(QStringLiteral("STATUS:") + QLatin1String(status));
        out += fold(QStringLiteral("END:VEVENT"));
    }
    out += fold(QStringLiteral("END:VCALENDAR"));
    return out;
}

} // namespace bw::icalendar
