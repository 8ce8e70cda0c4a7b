/*
 * Walks all descendants of a form once and sets up field bindings and lookup lists from the
 * properties found on them.
 */
#include "formbinder.h"

#include "fieldbinding.h"

#include "framework/lookup/cboaed.h"

#include <QWidget>

namespace bw::formbinder {

void bind(QWidget *form)
{
    const QList<QWidget *> controls = form->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        const QString source = control->property("controlsource").toString();
        // A control already bound to the same source text keeps its binding, so a repeated walk
        // does not replace it.
        if (!source.trimmed().isEmpty() && FieldBinding::controlsource(control) != source)
            FieldBinding::bind(control, source);
        auto *lookup = qobject_cast<cboaed *>(control);
        if (lookup && !lookup->hasrowsource() && !lookup->ctable().trimmed().isEmpty())
            lookup->setlookuptable(lookup->ctable(), lookup->cdescfield(), lookup->ckeyfield());
    }
}

} // namespace bw::formbinder
