/*
 * Keeps the choice between all and only upcoming sessions as a text flag, read through
 * studiosetting at each call.
 */
#include "pastsessions.h"

#include "studiosetting.h"

namespace bw::pastsessions {

namespace {
const QString kKey = QStringLiteral("PASTSESSIONS");
} // namespace

bool shown()
{
    return studiosetting::value(kKey).trimmed() == QLatin1String("1");
}

void setShown(bool shown)
{
    studiosetting::setValue(kKey, shown ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace bw::pastsessions
