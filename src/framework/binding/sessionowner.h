#pragma once

class QObject;

namespace bw {

class DataSession;

// A screen that owns (or shares) a set of open tables. Controls find the
// tables they are bound to through the nearest owner among their parents.
class SessionOwner {
public:
    virtual ~SessionOwner() = default;
    virtual DataSession *datasession() const = 0;
};

// The session of the nearest owner among `object` and its parents; nullptr
// when there is none.
DataSession *sessionOf(const QObject *object);

} // namespace bw
