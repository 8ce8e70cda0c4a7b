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

void pgbw::donew()
{
    editops::appendrow(datasession(), m_calias);
    refresh();
}

bool pgbw::dosave()
{
    if (!validatedata())
        return false;
    const bool saved = editops::commitrow(datasession(), m_calias);
    if (saved)
        refresh();
    return saved;
}

void pgbw::dorevert()
{
    editops::revertrow(datasession(), m_calias);
    refresh();
}

void pgbw::dodelete()
{
    editops::deleterow(datasession(), m_calias, [this] { refresh(); });
}

bool pgbw::validatedata()
{
    frmbw *f = form();
    if (!f)
        return true;
    QWidget *start = pageframe();
    // The walk goes through the form, over the whole page frame.
    return MandatoryWalk::validate(f->datasession(), start ? start : static_cast<QWidget *>(f),
                                   MandatoryWalk::Variant::EditingForm,
                                   context::flag(QStringLiteral("plSuppressValidationMessage")));
}

bool pgbw::checkforchanges()
{
    return editops::checkforchanges(
        datasession(), m_calias, [this] { return dosave(); }, [this] { dorevert(); });
}

void pgbw::activate()
{
    refresh();
    emit pageactivated();
}

} // namespace bw
