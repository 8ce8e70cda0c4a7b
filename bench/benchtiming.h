#pragma once

#include <QElapsedTimer>

#include <functional>

namespace bw::benchtiming {

// Milliseconds one run of `work` takes.
inline double timed(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace bw::benchtiming
