#include "frmbw.h"

#include "editops.h"
#include "mandatorywalk.h"

namespace bw {

frmbw::frmbw(QWidget *parent, DataSession *shared)
    : xfrm(parent, shared)
{
}

bool frmbw::validateform()
{
    if (chkmandatory())
        return true;
    editops::requiredmessage();
    return false;
}

bool frmbw::chkmandatory(QObject *start)
{
    MandatoryWalk walk(datasession(), MandatoryWalk::Variant::EditingForm);
    return walk.walk(start ? start : this);
}

} // namespace bw
