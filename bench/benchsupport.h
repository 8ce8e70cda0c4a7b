#pragma once

// What the screen benchmarks share: the plain query a figure is set
// against, the printed line, and the temporary working folder.

#include "benchtiming.h"
#include "generator.h"

#include "data/core/appfolders.h"
#include "data/store/store.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVariantList>

#include <cstdio>

namespace bw::benchsupport {

// Milliseconds the query takes through the driver, every value read once.
inline double plain(Store &store, const QString &sql, const QVariantList &params = {})
{
    return benchtiming::timed([&] { bench::plainwalk(store, sql, params); });
}

// "what   12.3 ms   plain 10.1 ms   ratio 1.22"; without a plain figure the time alone.
inline void row(const char *what, double workMs, double plainMs = -1)
{
    if (plainMs > 0)
        std::printf("  %-46s %10.1f ms   plain %10.1f ms   ratio %5.2f\n", what, workMs, plainMs, workMs / plainMs);
    else
        std::printf("  %-46s %10.1f ms\n", what, workMs);
}

// The temporary folder as current folder and as every folder of the program.
inline void enter(const QTemporaryDir &dir)
{
    QDir::setCurrent(dir.path());
    appFolders().datapath = dir.path();
    appFolders().temppath = dir.path();
    appFolders().progpath = dir.path();
}

} // namespace bw::benchsupport
