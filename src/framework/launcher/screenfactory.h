#pragma once

#include "data/core/failure.h"

#include <QWidget>

namespace bw {

// A screen made for the launcher: the screen when its tables could be
// opened (`loaded()`), otherwise nullptr with the failure filled in.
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
