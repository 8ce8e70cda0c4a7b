/*
 * Runs the mandatory walk over a form, passing over controls that have no source.
 */
#include "genform.h"

#include "mandatorywalk.h"

namespace bw {

genform::genform(QWidget *parent, DataSession *shared)
    : xfrm(parent, shared)
{
}

bool genform::validateform()
{
    return MandatoryWalk::validate(datasession(), this, MandatoryWalk::Variant::PlainForm);
}

// Gives the result only; the message comes from validateform().
bool genform::chkmandatory(QObject *start)
{
    MandatoryWalk walk(datasession(), MandatoryWalk::Variant::PlainForm);
    return walk.walk(start ? start : this);
}

} // namespace bw
