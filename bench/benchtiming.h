#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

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

// The best of `runs` runs of `work` and of `plain` (when given), the two
// taking turns so that both meet the same load on a shared machine; -1 for
// the plain figure without one. Each is told the number of its run.
struct Best {
    double work = -1;
    double plain = -1;
};
inline Best inTurns(int runs, const std::function<void(int)> &work, const std::function<void(int)> &plain = {})
{
    Best best;
    for (int run = 0; run < runs; ++run) {
        const double w = timed([&] { work(run); });
        best.work = best.work < 0 ? w : qMin(best.work, w);
        if (plain) {
            const double p = timed([&] { plain(run); });
            best.plain = best.plain < 0 ? p : qMin(best.plain, p);
        }
    }
    return best;
}

} // namespace bw::benchtiming
