#pragma once

namespace bw {

// A control that brings itself up to date when its screen refreshes:
// applies its display mode, re-evaluates its state.
class Refreshing {
public:
    virtual ~Refreshing() = default;
    virtual void refreshself() = 0;
};

} // namespace bw
