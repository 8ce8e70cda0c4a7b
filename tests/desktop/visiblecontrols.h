#pragma once

// Which controls of a child window a user cannot fully see or reach: each
// visible control must lie inside every widget that holds it, inside the
// main window's inner area, and be the widget a click on its centre hits.

#include "framework/calendar/monthcalendar.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTabBar>

namespace bw::test {

inline QString describe(const QWidget *w)
{
    QString name = w->objectName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        name += QLatin1Char('"') + button->text() + QLatin1Char('"');
    return QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), name);
}

inline QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The part of `root` (the main window's inner area, or a dialog) through
// which the widget can be seen.
inline QRect visibleRect(const QWidget *w, const QWidget *root)
{
    QRect clip = root->rect();
    for (const QWidget *p = w->parentWidget(); p && p != root; p = p->parentWidget())
        clip &= QRect(p->mapTo(root, QPoint(0, 0)), p->size());
    return clip;
}

inline void checkControl(QWidget *w, QWidget *window, const QWidget *root, QStringList &faults)
{
    const QRect own(w->mapTo(root, QPoint(0, 0)), w->size());
    const QRect clip = visibleRect(w, root);
    if (!clip.contains(own)) {
        faults << QStringLiteral("%1 at %2 is cut off by %3").arg(describe(w), rectText(own), rectText(clip));
        return;
    }
    if (qobject_cast<QAbstractButton *>(w) && w->isEnabled()) {
        const QWidget *hit = window->childAt(w->mapTo(window, w->rect().center()));
        if (hit != w && !w->isAncestorOf(hit))
            faults << QStringLiteral("%1 is covered by %2").arg(describe(w), hit ? describe(hit) : QStringLiteral("nothing"));
    }
    if (const auto *calendar = qobject_cast<MonthCalendar *>(w)) {
        const QDate first(calendar->year(), calendar->month(), 1);
        for (QDate day = first; day.month() == first.month(); day = day.addDays(1)) {
            const QRect cell = calendar->cellRect(day);
            if (!cell.isEmpty() && !calendar->rect().contains(cell))
                faults << QStringLiteral("%1: the day %2 at %3 is outside %4")
                              .arg(describe(w), day.toString(Qt::ISODate), rectText(cell), rectText(calendar->rect()));
        }
    }
}

// Controls made of parts keep their own parts in view.
inline bool composite(const QWidget *w)
{
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTabBar *>(w);
}

inline void collectFaults(QWidget *parent, QWidget *window, const QWidget *root, QStringList &faults)
{
    const QObjectList children = parent->children();
    for (QObject *child : children) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || !w->isVisible())
            continue;
        checkControl(w, window, root, faults);
        if (!composite(w))
            collectFaults(w, window, root, faults);
    }
}

// Every fault of a child window: the window itself and each visible control.
inline QStringList faultsOf(QMdiSubWindow *sub)
{
    QStringList faults;
    const QMdiArea *area = sub->mdiArea();
    const QRect room = area->viewport()->rect();
    if (!room.contains(sub->geometry()))
        faults << QStringLiteral("window %1 at %2 is not inside the area %3")
                      .arg(sub->objectName(), rectText(sub->geometry()), rectText(room));
    if (QWidget *screen = sub->widget()) {
        checkControl(screen, sub, area->viewport(), faults);
        collectFaults(screen, sub, area->viewport(), faults);
    }
    return faults;
}

// The same for a screen shown as a dialog of its own: inside the desktop's
// free area, every control in view.
inline QStringList faultsOfDialog(QWidget *dialog)
{
    QStringList faults;
    const QRect desk = dialog->screen()->availableGeometry();
    if (!desk.contains(dialog->frameGeometry()))
        faults << QStringLiteral("dialog %1 at %2 is not inside the desktop %3")
                      .arg(dialog->objectName(), rectText(dialog->frameGeometry()), rectText(desk));
    collectFaults(dialog, dialog, dialog, faults);
    return faults;
}

} // namespace bw::test
