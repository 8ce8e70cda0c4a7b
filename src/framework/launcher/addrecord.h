#pragma once

#include "launcher.h"

#include "framework/context/contextnames.h"
#include "framework/context/contextvalues.h"

namespace bw {

// Opens `screen` as a dialog in add mode (its `addFlag` set) and returns
// the key of the record it added, handed back in `key`; 0 when the user
// added none.
inline qint64 addrecord(const QString &screen, const ContextName<bool> &addFlag, const ContextName<qint64> &key)
{
    ContextScope scope;
    scope.declare(cv::plModal, true);
    scope.declare(addFlag, true);
    scope.declare(key);
    Launcher::instance().doform(screen);
    return context::get(key);
}

} // namespace bw
