#pragma once

#include "data/core/failure.h"

#include <QWidget>

namespace bw {

// A launcher factory's work for a screen that tells by loaded() whether its
// tables could be opened: the screen, or nullptr with the failure filled.
template <typename Screen>
QWidget *createscreen(const char *name, Failure &failure)
{
    auto *screen = new Screen();
    if (screen->loaded())
        return screen;
    delete screen;
    failure.number = err::TableNotAccessible;
    failure.message = QStringLiteral("The tables of %1 could not be opened.").arg(QLatin1String(name));
    failure.procedure = QLatin1String(name);
    return nullptr;
}

} // namespace bw
