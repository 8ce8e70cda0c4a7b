#include "genform.h"

#include "editops.h"
#include "mandatorywalk.h"

namespace bw {

genform::genform(QWidget *parent, DataSession *shared)
    : xfrm(parent, shared)
{
}

void genform::donew()
{
    editops::appendrow(datasession(), m_calias);
    refresh();
}

bool genform::dosave()
{
    if (!validateform())
        return false;
    const bool saved = editops::commitrow(datasession(), m_calias);
    if (saved)
        refresh();
    return saved;
}

void genform::dorevert()
{
    editops::revertrow(datasession(), m_calias);
    refresh();
}

void genform::dodelete()
{
    editops::deleterow(datasession(), m_calias, [this] { refresh(); });
}

bool genform::validateform()
{
    return MandatoryWalk::validate(datasession(), this, MandatoryWalk::Variant::PlainForm);
}

bool genform::chkmandatory(QObject *start)
{
    MandatoryWalk walk(datasession(), MandatoryWalk::Variant::PlainForm);
    return walk.walk(start ? start : this);
}

} // namespace bw
