/*
 * Answers each failure reported during a test from a queue of expected ones, and fails the test on
 * a mismatch or on a leftover expectation.
 */
#include "failurewatch.h"

#include <QTest>

namespace bw::test {

FailureWatch::FailureWatch() : m_scope([this](const Failure &f) { return handle(f); }) {}

FailureWatch::~FailureWatch()
{
    // A test that already failed is not failed again for its leftovers.
    if (!m_expected.empty() && !QTest::currentTestFailed() && QTest::currentTestFunction())
        QTest::qFail(qPrintable(QStringLiteral("Failure %1 was expected but not reported").arg(m_expected.front().first)),
                     __FILE__, __LINE__);
}

void FailureWatch::expect(int number, Resolution answer)
{
    m_expected.emplace_back(number, answer);
}

Resolution FailureWatch::handle(const Failure &f)
{
    m_reported << f;
    // Only the front counts: with 5 and 7 queued, a reported 7 is unexpected and both stay queued.
    if (!m_expected.empty() && m_expected.front().first == f.number) {
        const Resolution answer = m_expected.front().second;
        m_expected.pop_front();
        return answer;
    }
    const QString text = QStringLiteral("Unexpected failure %1 in %2: %3").arg(f.number).arg(f.procedure, f.message);
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(text), __FILE__, __LINE__);
    else
        qWarning().noquote() << text;
    return Resolution::Ignore;
}

} // namespace bw::test
