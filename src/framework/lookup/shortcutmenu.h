#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace bw {

// One entry of a shortcut menu and the number it stands for.
struct MenuEntry {
    QString caption;
    QString picture; // picture file name, may be empty
    int choice = 0;
};

// Shortcut menus at the mouse position. The choosing can be replaced, so
// that tests pick an entry without a menu popping up.
namespace shortcutmenu {
using Chooser = std::function<int(const QList<MenuEntry> &entries)>;
// Installs the chooser used from now on; an empty one restores the menu.
void install(Chooser chooser);
// The choice of the entry picked, 0 when the menu was closed without one
// or has no entries.
int show(const QList<MenuEntry> &entries);
} // namespace shortcutmenu

// Installs a chooser for the lifetime of the object.
class ScopedMenuChooser {
public:
    explicit ScopedMenuChooser(shortcutmenu::Chooser chooser);
    ~ScopedMenuChooser();
    ScopedMenuChooser(const ScopedMenuChooser &) = delete;
    ScopedMenuChooser &operator=(const ScopedMenuChooser &) = delete;
};

} // namespace bw
