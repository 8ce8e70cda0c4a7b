#pragma once

#include "xfrm.h"

namespace bw {

// The editing form: the mandatory walk over its controls. Editing pages
// live on it; a screen that edits on form level gives it its own dosave.
class frmbw : public xfrm {
    Q_OBJECT
public:
    explicit frmbw(QWidget *parent = nullptr, DataSession *shared = nullptr);

    // The walk from the form; tells the user and returns false on failure.
    Q_INVOKABLE bool validateform();
    // The mandatory walk from `start` (the form when none).
    bool chkmandatory(QObject *start = nullptr);
};

} // namespace bw
