#pragma once

#include "launcher.h"

namespace bw {

// The factory of a screen that opens its tables when it is made and says
// so by loaded(): a screen that could not is deleted and the launch fails
// with the screen's name.
template <typename Screen>
ScreenFactory loadedscreen(const QString &name)
{
    return [name](Failure &failure) -> QWidget * {
        auto *screen = new Screen();
        if (screen->loaded())
            return screen;
        delete screen;
        failure.number = err::TableNotAccessible;
        failure.message = QStringLiteral("The tables of %1 could not be opened.").arg(name);
        failure.procedure = name;
        return nullptr;
    };
}

} // namespace bw
