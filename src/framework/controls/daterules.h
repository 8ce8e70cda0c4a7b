#pragma once

#include <QDate>
#include <QString>

namespace bw::daterules {

// The latest date there is; an open upper limit of a range reads as this.
inline QDate lastdate()
{
    return QDate(9999, 12, 31);
}

// Weeks start on this day in every calendar of the program.
inline Qt::DayOfWeek firstweekday()
{
    return Qt::Sunday;
}

// Dates are shown month/day/four-digit year.
QString formatdate(const QDate &date);

// Reads a typed date: month, day and year separated by "/", "-" or ".", or
// written as digits only (MMDDYY, MMDDYYYY). A two-digit year is taken in
// the hundred years from 80 years back to 19 years ahead of `today`.
// Returns false for text that is no date; true with a null date for blank text.
bool parsedate(const QString &text, QDate *date, const QDate &today = QDate::currentDate());

// What is wrong with text that parsedate refuses, in words for the user;
// empty when the text is a date or blank.
QString problem(const QString &text, const QDate &today = QDate::currentDate());

} // namespace bw::daterules
