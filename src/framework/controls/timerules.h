#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

namespace bw {

// What checking a typed entry gives: whether it is accepted and the value to store.
struct TimeCheck {
    bool valid = false;
    QString value;
};

// The rules behind the time, month/day and clock boxes, apart from any
// widget so that they can be checked on their own.
namespace timerules {

// A time box with the mask "99:99" on leaving: shortened forms (8, 830, 14)
// are completed, impossible times refused. `text` is the box's text as shown.
TimeCheck checktime(const QString &text, bool twentyFourHour, bool stripColon);
// The 24-hour box that always keeps the colon; blanks inside a half are
// trimmed and the half padded ("8 :00" is 08:00).
TimeCheck checktimewc(const QString &text);
// "MM/DD": accepted when blank or a real day of some year (02/29 included);
// `value` is the normalised "MM/DD" or empty.
TimeCheck checkmonthday(const QString &text);
// A clock time "hh:mm:ss" on the 24-hour clock, or digits typed without
// colons; missing minutes and seconds are 0. False for an impossible time;
// true with a null time for a blank text.
bool parseclock(const QString &text, QTime *time);
// The 48 half-hour times of a day, "12:00 AM" to "11:30 PM".
QStringList halfhourtimes();

} // namespace timerules
} // namespace bw
