/*
 * Runs the mandatory walk over a form under the rule that an empty control without a source fails
 * too.
 */
#include "frmbw.h"

#include "mandatorywalk.h"

namespace bw {

frmbw::frmbw(QWidget *parent, DataSession *shared)
    : xfrm(parent, shared)
{
}

bool frmbw::validateform()
{
    return MandatoryWalk::validate(datasession(), this, MandatoryWalk::Variant::EditingForm);
}

// Gives the result only; the message comes from validateform().
bool frmbw::chkmandatory(QObject *start)
{
    MandatoryWalk walk(datasession(), MandatoryWalk::Variant::EditingForm);
    return walk.walk(start ? start : this);
}

} // namespace bw
