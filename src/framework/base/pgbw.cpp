/*
 * Connects an editing page to the form and page frame around it, which it finds by climbing the
 * parent chain. Validation covers the whole page frame, so a save on one page can fail because of
 * an empty field on another.
 */
#include "pgbw.h"

#include "editops.h"
#include "frmbw.h"
#include "mandatorywalk.h"
#include "pgfbw.h"
#include "refreshcontrols.h"

#include "framework/binding/sessionowner.h"
#include "framework/context/contextvalues.h"

namespace bw {

pgbw::pgbw(QWidget *parent)
    : QWidget(parent)
{
}

frmbw *pgbw::form() const
{
    for (QObject *o = parent(); o; o = o->parent()) {
        if (auto *f = qobject_cast<frmbw *>(o))
            return f;
    }
    return nullptr;
}

pgfbw *pgbw::pageframe() const
{
    for (QObject *o = parent(); o; o = o->parent()) {
        if (auto *f = qobject_cast<pgfbw *>(o))
            return f;
    }
    return nullptr;
}

DataSession *pgbw::datasession() const
{
    return sessionOf(this);
}

void pgbw::refresh()
{
    refreshcontrols(this);
}

// A page outside a frmbw has nothing to walk and passes. The context value silences only the
// message; the result is still false on failure.
bool pgbw::validatedata()
{
    frmbw *f = form();
    if (!f)
        return true;
    QWidget *start = pageframe();
    // The walk goes through the form, over the whole page frame.
    return MandatoryWalk::validate(f->datasession(), start ? start : static_cast<QWidget *>(f),
                                   MandatoryWalk::Variant::EditingForm,
                                   context::get(cv::plSuppressValidationMessage));
}

// The lambdas call the virtual dosave() and dorevert(), so a screen's overrides also serve the
// change check.
bool pgbw::checkforchanges()
{
    return editops::checkforchanges(
        datasession(), calias(), [this] { return dosave(); }, [this] { dorevert(); });
}

void pgbw::activate()
{
    // Refreshed first, so that handlers of pageactivated find the controls up to date.
    refresh();
    emit pageactivated();
}

} // namespace bw
