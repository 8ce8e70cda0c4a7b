/*
 * Shows entries as a popup menu, or hands them to an installed chooser, and returns the number
 * picked. A single chooser is shared by all callers and is looked up at each show().
 * ScopedMenuChooser sets it on construction and clears it on destruction.
 */
#include "shortcutmenu.h"

#include "framework/pictures/pictures.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace bw {

namespace {

shortcutmenu::Chooser &chooser()
{
    static shortcutmenu::Chooser current;
    return current;
}

int popup(const QList<MenuEntry> &entries)
{
    QMenu menu;
    for (const MenuEntry &entry : entries) {
        QAction *action = menu.addAction(picture(entry.picture), entry.caption);
        action->setData(entry.choice);
    }
    const QAction *picked = menu.exec(QCursor::pos());
    return picked ? picked->data().toInt() : 0;
}

} // namespace

void shortcutmenu::install(Chooser c)
{
    chooser() = std::move(c);
}

int shortcutmenu::show(const QList<MenuEntry> &entries)
{
    if (entries.isEmpty())
        return 0;
    return chooser() ? chooser()(entries) : popup(entries);
}

ScopedMenuChooser::ScopedMenuChooser(shortcutmenu::Chooser c)
{
    shortcutmenu::install(std::move(c));
}

ScopedMenuChooser::~ScopedMenuChooser()
{
    // Leaves the real menu in force, whatever chooser was installed before.
    shortcutmenu::install({});
}

} // namespace bw
