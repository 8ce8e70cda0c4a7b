/*
 * Puts a given moment into whatever date control or item view cell the target widget belongs to,
 * and returns whether it did. An item view is handled through its current cell; for other widgets
 * the parents are searched for the control to fill. Each kind of control gets the date alone or
 * the date with the time, according to what it holds.
 */
#include "currentdate.h"

#include "cntdate.h"
#include "datebox.h"
#include "datetimepicker.h"

#include <QAbstractItemView>
#include <QDateTimeEdit>

namespace bw {

namespace {

enum class Holds { Nothing, Date, DateAndTime };

Holds whatItHolds(QWidget *widget)
{
    if (qobject_cast<DateTimePicker *>(widget))
        return Holds::DateAndTime;
    if (qobject_cast<cntdate *>(widget) || qobject_cast<DateBox *>(widget))
        return Holds::Date;
    if (auto *edit = qobject_cast<QDateTimeEdit *>(widget)) {
        const auto sections = edit->displayedSections();
        // An edit showing only hours and minutes has no place for a date and is passed over.
        if (!(sections & QDateTimeEdit::DateSections_Mask))
            return Holds::Nothing;
        return (sections & QDateTimeEdit::TimeSections_Mask) ? Holds::DateAndTime : Holds::Date;
    }
    return Holds::Nothing;
}

bool fill(QWidget *widget, Holds holds, const QDateTime &now)
{
    if (!widget->isEnabled())
        return false;
    if (auto *picker = qobject_cast<DateTimePicker *>(widget)) {
        picker->setValue(now);
    } else if (auto *container = qobject_cast<cntdate *>(widget)) {
        if (container->txtDate()->isReadOnly())
            return false;
        container->setValue(now.date());
    } else if (auto *box = qobject_cast<DateBox *>(widget)) {
        if (box->isReadOnly())
            return false;
        box->setValue(now.date());
    } else if (auto *edit = qobject_cast<QDateTimeEdit *>(widget)) {
        if (edit->isReadOnly())
            return false;
        if (holds == Holds::DateAndTime)
            edit->setDateTime(now);
        else
            edit->setDate(now.date());
    }
    return true;
}

bool fillCell(QAbstractItemView *view, const QDateTime &now)
{
    const QModelIndex index = view->currentIndex();
    if (!index.isValid())
        return false;
    // A widget placed in the cell takes precedence over the model's data and goes through the same
    // search as one on a form.
    if (QWidget *cellWidget = view->indexWidget(index))
        return fillCurrentDate(cellWidget, now);
    if (!(index.flags() & Qt::ItemIsEditable))
        return false;
    const QVariant current = index.data(Qt::EditRole);
    // The type of the cell's present data decides what is written, so a cell whose data is text, a
    // number or no value at all is left alone.
    switch (current.typeId()) {
    case QMetaType::QDate:
        return view->model()->setData(index, now.date(), Qt::EditRole);
    case QMetaType::QDateTime:
        return view->model()->setData(index, now, Qt::EditRole);
    default:
        return false;
    }
}

} // namespace

bool fillCurrentDate(QWidget *target, const QDateTime &now)
{
    if (!target)
        return false;
    // Drops the fraction of a second: 14:05:09.731 is filled in as 14:05:09.
    const QDateTime moment(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    if (auto *view = qobject_cast<QAbstractItemView *>(target))
        return fillCell(view, moment);

    // The focus sits on a part of a composite picker: the outermost control
    // holding a date decides, so the time part of a date-and-time picker
    // gets the date and the time.
    QWidget *holder = nullptr;
    Holds holds = Holds::Nothing;
    // The walk goes on after a match, so a later, outer holder replaces an inner one: from a date
    // box inside a date picker, the picker is what gets filled.
    for (QWidget *w = target; w; w = w->parentWidget()) {
        const Holds h = whatItHolds(w);
        if (h != Holds::Nothing) {
            holder = w;
            holds = h;
        }
        // Stops at the window, or at a direct child of an item view such as its viewport, so that
        // a control in a cell is never traced to one that surrounds the view.
        if (w->isWindow() || qobject_cast<QAbstractItemView *>(w->parentWidget()))
            break;
    }
    return holder && fill(holder, holds, moment);
}

} // namespace bw
