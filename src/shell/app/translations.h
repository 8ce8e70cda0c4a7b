#pragma once

#include <QLocale>
#include <QString>

namespace bw::translations {

// The translations of the user's language: Qt's own (buttons of message
// boxes and dialogs) and the program's brindlework_<language>.qm from
// `folder` (share/brindlework/translations beside the program when empty).
// Without a translation the texts stay English. The number installed.
int install(const QLocale &locale = QLocale(), const QString &folder = QString());

} // namespace bw::translations
