#pragma once

#include <QString>

namespace bw::studiosetting {

// A key of the program's section of the settings file (BRINDLE unless the
// start-up named another), through the settings object when there is one,
// else through brindle.ini of the current folder. Never cached: another
// copy's change is seen at once.
QString value(const QString &key);
void setValue(const QString &key, const QString &value);

} // namespace bw::studiosetting
