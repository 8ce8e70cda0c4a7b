/*
 * Passes failures to one replaceable handler and repeats an operation for as long as that handler
 * answers Retry. Without a handler report() answers Ignore, so guarded() gives up after the first
 * failed attempt.
 */
#include "failure.h"

#include <QDebug>

#include <utility>

namespace bw::failure {

namespace {
FailureHandler &handler()
{
    static FailureHandler instance;
    return instance;
}
} // namespace

FailureHandler install(FailureHandler h)
{
    return std::exchange(handler(), std::move(h));
}

bool installed()
{
    return bool(handler());
}

Resolution report(const Failure &f)
{
    if (handler())
        return handler()(f);
    qWarning().noquote() << "Error" << f.number << f.message << "in" << f.procedure << f.line;
    return Resolution::Ignore;
}

bool guarded(const std::function<bool(Failure &)> &operation)
{
    for (;;) {
        // Each attempt starts with an empty Failure, so no details of an earlier try remain.
        Failure f;
        if (operation(f))
            return true;
        switch (report(f)) {
        case Resolution::Retry:
            continue;
        case Resolution::Ignore:
        case Resolution::Abort:
            return false;
        }
    }
}

} // namespace bw::failure
