#pragma once

#include <QDateTime>
#include <QString>

namespace bw::sessionclock {

// The hour of a 12-hour clock time on the 24-hour clock: PM adds 12 to
// hours below 12, 12 AM is 0.
int hour24(int hour12, const QString &ampm);
// The session's start read as one instant: the date, the hh:mm text of a
// 12-hour clock and "AM" or "PM". Invalid when the date is empty or the
// time is not a time of day.
QDateTime start(const QDate &date, const QString &time, const QString &ampm);
// The time of day of the hh:mm text and AM/PM code; invalid when the text
// is not a time of day.
QTime timeofday(const QString &time, const QString &ampm);
// The time as the session list shows it: trimmed text and code, no space (07:30PM).
QString listtime(const QString &time, const QString &ampm);
// The caption of a calendar item: "07:30 PM The Band".
QString caption(const QString &time, const QString &ampm, const QString &client);

} // namespace bw::sessionclock
