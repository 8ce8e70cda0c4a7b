/*
 * Walks the finished form three times to fill in missing accessible names: from labels to the
 * inner parts of their buddies, from tool tips to buttons without text, and from page titles to
 * item views and calendars. Names already present are left as they are, so a second run does no
 * harm.
 */
#include "accessiblenames.h"

#include "framework/calendar/monthcalendar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>

namespace bw::accessiblenames {

namespace {

// "&Client:" is read "Client:".
QString spoken(const QString &caption)
{
    QString text = caption;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // After the removal the next character moves to i and the loop steps over it: "A && B"
        // becomes "A & B".
        if (text.at(i) == u'&')
            text.remove(i, 1); // "&&" keeps one
    }
    return text.trimmed();
}

// The title of the tab page that holds `w`, else the form's.
QString pageTitle(const QWidget *w, const QWidget *form)
{
    // Climbs from the widget towards the form, so with nested tabs the innermost page wins.
    // QTabWidget keeps its pages in an inner QStackedWidget, which makes the tab widget the
    // grandparent of a page.
    for (const QWidget *p = w; p && p != form; p = p->parentWidget()) {
        const auto *stack = qobject_cast<const QStackedWidget *>(p->parentWidget());
        const auto *frame = stack ? qobject_cast<const QTabWidget *>(stack->parentWidget()) : nullptr;
        if (frame && frame->indexOf(const_cast<QWidget *>(p)) >= 0)
            return spoken(frame->tabText(frame->indexOf(const_cast<QWidget *>(p))));
    }
    return form->windowTitle();
}

} // namespace

void name(QWidget *form)
{
    const QList<QLabel *> labels = form->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        QWidget *buddy = label->buddy();
        if (!buddy || label->text().isEmpty())
            continue;
        // Starts at the buddy's focus proxy, not the buddy itself, and follows the chain to its
        // end; a buddy without a proxy is passed over.
        for (QWidget *part = buddy->focusProxy(); part; part = part->focusProxy()) {
            if (part->accessibleName().isEmpty())
                part->setAccessibleName(spoken(label->text()));
        }
    }
    const QList<QAbstractButton *> buttons = form->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->text().isEmpty() && button->accessibleName().isEmpty() && !button->toolTip().isEmpty())
            button->setAccessibleName(button->toolTip());
    }
    QList<QWidget *> views;
    for (QAbstractItemView *view : form->findChildren<QAbstractItemView *>())
        views.append(view);
    for (MonthCalendar *calendar : form->findChildren<MonthCalendar *>())
        views.append(calendar);
    for (QWidget *view : std::as_const(views)) {
        // A view that cannot take the focus gets no name.
        if (view->accessibleName().isEmpty() && view->focusPolicy() != Qt::NoFocus)
            view->setAccessibleName(pageTitle(view, form));
    }
}

} // namespace bw::accessiblenames
