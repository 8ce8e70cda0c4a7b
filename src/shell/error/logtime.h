#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace bw::logtime {

// The application's text forms in logs and messages: "12/22/2026" and
// "12/22/2026 03:04:05 PM".
QString dateText(const QDate &date);
QString dateTimeText(const QDateTime &when);

} // namespace bw::logtime
