#pragma once

#include "data/core/failure.h"

#include <QList>

#include <deque>

namespace bw::test {

// Installs a failure handler for the lifetime of the object that fails the
// running test on any failure it was not told to expect. A test that
// provokes a failure says so first with expect(), and says how the handler
// answers it.
class FailureWatch {
public:
    FailureWatch();
    ~FailureWatch();
    FailureWatch(const FailureWatch &) = delete;
    FailureWatch &operator=(const FailureWatch &) = delete;

    // The next failure reported must have this number; it is answered
    // with `answer`. Expectations are met in the order given.
    void expect(int number, Resolution answer = Resolution::Ignore);
    // Every failure reported so far, expected or not.
    const QList<Failure> &reported() const { return m_reported; }
    bool expectationsMet() const { return m_expected.empty(); }

private:
    Resolution handle(const Failure &failure);

    std::deque<std::pair<int, Resolution>> m_expected;
    QList<Failure> m_reported;
    ScopedFailureHandler m_scope;
};

} // namespace bw::test
