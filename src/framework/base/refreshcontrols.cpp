/*
 * Refreshes a widget tree from the top down, or finds the page or form around a control and
 * refreshes that.
 */
#include "refreshcontrols.h"

#include "pgbw.h"
#include "refreshing.h"
#include "xfrm.h"

#include "framework/binding/fieldbinding.h"

#include <QWidget>

namespace bw {

void refreshcontrol(QWidget *w)
{
    // The field is read before refreshself(), so the control sets its display mode and state with
    // the new value in place.
    if (FieldBinding *binding = FieldBinding::of(w))
        binding->read();
    if (auto *own = dynamic_cast<Refreshing *>(w))
        own->refreshself();
}

void refreshcontrols(QWidget *root)
{
    if (!root)
        return;
    refreshcontrol(root);
    const QObjectList children = root->children();
    for (QObject *child : children) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && !w->isWindow())
            refreshcontrols(w);
    }
}

// The search starts at the parent and stops at the nearest holder: for a control on a page inside
// a form it gives the page, and the form's other controls are not refreshed.
QWidget *containerof(const QWidget *control)
{
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<pgbw *>(w) || qobject_cast<xfrm *>(w))
            return w;
    }
    return control->parentWidget();
}

void refreshcontainer(QWidget *control)
{
    QWidget *holder = containerof(control);
    if (auto *page = qobject_cast<pgbw *>(holder))
        page->refresh();
    else if (auto *form = qobject_cast<xfrm *>(holder))
        form->refresh();
    else
        refreshcontrols(control);
}

} // namespace bw
