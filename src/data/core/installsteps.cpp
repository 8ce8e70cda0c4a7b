/*
 * Keeps the install steps in one process-wide list, in the order they were added; all() returns a
 * copy.
 */
#include "installsteps.h"

namespace bw::installsteps {

namespace {
QList<InstallStep> &steps()
{
    static QList<InstallStep> list;
    return list;
}
} // namespace

void add(const InstallStep &step)
{
    steps().append(step);
}

QList<InstallStep> all()
{
    return steps();
}

void clear()
{
    steps().clear();
}

} // namespace bw::installsteps
