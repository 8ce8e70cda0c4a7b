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

// The part of the area's viewport through which the widget can be seen.
inline QRect visibleRect(const QWidget *w, const QMdiArea *area)
{
    const QWidget *viewport = area->viewport();
    QRect clip = viewport->rect();
    for (const QWidget *p = w->parentWidget(); p && p != viewport; p = p->parentWidget())
        clip &= QRect(p->mapTo(viewport, QPoint(0, 0)), p->size());
    return clip;
}

inline void checkControl(QWidget *w, QWidget *window, const QMdiArea *area, QStringList &faults)
{
    const QWidget *viewport = area->viewport();
    const QRect own(w->mapTo(viewport, QPoint(0, 0)), w->size());
    const QRect clip = visibleRect(w, area);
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

inline void collectFaults(QWidget *parent, QWidget *window, const QMdiArea *area, QStringList &faults)
{
    const QObjectList children = parent->children();
    for (QObject *child : children) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || !w->isVisible())
            continue;
        checkControl(w, window, area, faults);
        if (!composite(w))
            collectFaults(w, window, area, faults);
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
        checkControl(screen, sub, area, faults);
        collectFaults(screen, sub, area, faults);
    }
    return faults;
}

} // namespace bw::test
