#pragma once

#include "data/core/failure.h"

#include <QDateTime>
#include <QString>

namespace bw {

// One error as the logs keep it: what failed, when it was handled and the
// call levels active at that moment. Company and initials stay empty.
struct ErrorCase {
    Failure failure;
    QDateTime when;
    QString callStack;
    QString company;
    QString initials;
    bool inTextLog = false; // its entry is already in errorlog.log

    static ErrorCase now(const Failure &failure);
};

} // namespace bw
