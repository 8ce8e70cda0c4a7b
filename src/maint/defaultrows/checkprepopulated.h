#pragma once

#include "data/core/failure.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace bw {

class Store;

// Fills the empty lookup tables with the shipped default rows, once per
// installation. A table that holds any row, deleted rows included, is left
// as it is. Each table is filled in one store transaction, so a file that
// cannot be read entirely adds nothing.
struct PrepopulateReport {
    QStringList filled;     // tables that received rows
    QStringList leftAlone;  // tables that already had rows
    // One each: the table, the file and why nothing was added; the number
    // says what kind of failure it was (file missing, file damaged, store).
    QList<Failure> problems;
    bool ok() const { return problems.isEmpty(); }
    QStringList problemTexts() const;
};

// `places` are searched for the default-rows files (defaultrows::places()
// at start-up).
PrepopulateReport checkprepopulated(Store &store, const QStringList &places);

namespace defaultrows {
using ProblemLog = std::function<void(const Failure &problem)>;
// Registers the filling of the lookup tables as an install step after the
// table set-up. Each problem goes to `log`; the step then reports failure,
// so the install marker stays and the step runs again at the next start.
void registerInstallStep(ProblemLog log);
} // namespace defaultrows

} // namespace bw
