/*
 * Builds the day and session menu from a table of captions, context flags and pictures, then runs
 * it modally at the mouse pointer. The entries are computed apart from the menu, so caption,
 * picture and enabled state are settled before a widget exists. The number attached to each entry
 * is what the caller finds in pnMenuChoice afterwards.
 */
#include "mnudaterightclick.h"

#include "framework/context/contextvalues.h"
#include "framework/pictures/pictures.h"

#include <QCursor>
#include <QMenu>

namespace bw {

QList<DateMenuEntry> mnudaterightclickentries()
{
    const struct {
        const char *caption;
        ContextName<bool> flag;
        const char *picture;
    } rows[] = {{"Add New ", cv::plNoAdd, "add.bmp"},
                {"Edit Selection", cv::plNoEdit, "application_edit.bmp"},
                {"Delete Selection", cv::plNoDelete, "delete.bmp"}};
    QList<DateMenuEntry> entries;
    int choice = 0;
    for (const auto &row : rows) {
        const bool enabled = !context::get(row.flag);
        // The number counts rows whether enabled or not, so Delete Selection stays 3 even while
        // Add New is disabled.
        entries.append({QLatin1String(row.caption), enabled ? QLatin1String(row.picture) : QString(), enabled, ++choice});
    }
    return entries;
}

void mnudaterightclick()
{
    QMenu menu;
    menu.setObjectName(QStringLiteral("mnudaterightclick"));
    for (const DateMenuEntry &entry : mnudaterightclickentries()) {
        QAction *action = menu.addAction(entry.caption);
        if (!entry.picture.isEmpty())
            action->setIcon(picture(entry.picture));
        action->setEnabled(entry.enabled);
        action->setData(entry.choice);
    }
    if (QAction *chosen = menu.exec(QCursor::pos()); chosen && chosen->isEnabled())
        context::set(cv::pnMenuChoice, chosen->data().toInt());
}

} // namespace bw
